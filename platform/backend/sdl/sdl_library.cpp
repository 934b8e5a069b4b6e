/*
 * Fills one SDL function table for the whole process. The static initialiser runs once, even with
 * several threads calling, and a failure is remembered rather than retried.
 */
#include "platform/backend/sdl/sdl_library.h"

namespace haul::backend {

const SdlLibrary* LoadSdl(std::string& problem) {
    static SdlLibrary table;
    static std::string failure;
    static const bool opened =
        OpenLibrary("libSDL2-2.0.so.0", table, failure, [](SdlLibrary& table, auto&& find) {
            HAUL_SDL_FUNCTIONS(HAUL_LIBRARY_FIND)
            find("SDL_GetWindowWMInfo", table.SDL_GetWindowWMInfo);
        });
    if (!opened) problem = "SDL2 cannot be loaded: " + failure;
    return opened ? &table : nullptr;
}

}  // namespace haul::backend
