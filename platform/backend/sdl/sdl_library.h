#pragma once
// SDL2, opened at the first window or audio device (system_library.h): every SDL function the desktop backend
// calls, as a pointer of the loaded library's.
//
//   std::string problem;
//   const SdlLibrary* sdl = LoadSdl(problem);
//   if (!sdl) throw std::runtime_error(problem);
//   sdl->SDL_InitSubSystem(SDL_INIT_VIDEO);

#include <SDL.h>

#include <string>

#include "platform/backend/system_library.h"

// clang-format off
#define HAUL_SDL_FUNCTIONS(X)                                                                                \
    X(SDL_CloseAudioDevice) X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_CreateWindow)                        \
    X(SDL_DestroyWindow) X(SDL_FreeSurface) X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext)                  \
    X(SDL_GL_GetDrawableSize) X(SDL_GL_GetProcAddress) X(SDL_GL_MakeCurrent) X(SDL_GL_SetAttribute)          \
    X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow) X(SDL_GameControllerClose)                                \
    X(SDL_GameControllerGetAxis) X(SDL_GameControllerGetButton) X(SDL_GameControllerGetJoystick)             \
    X(SDL_GameControllerOpen) X(SDL_GetCurrentVideoDriver) X(SDL_GetDisplayBounds)                           \
    X(SDL_GetDisplayUsableBounds) X(SDL_GetError) X(SDL_GetNumVideoDisplays) X(SDL_GetWindowBordersSize)     \
    X(SDL_GetWindowDisplayIndex) X(SDL_GetWindowFlags) X(SDL_GetWindowPosition) X(SDL_GetWindowSize)         \
    X(SDL_InitSubSystem) X(SDL_IsGameController) X(SDL_JoystickInstanceID)                                   \
    X(SDL_LockAudioDevice) X(SDL_OpenAudioDevice) X(SDL_OpenURL) X(SDL_PauseAudioDevice) X(SDL_PollEvent)    \
    X(SDL_Quit) X(SDL_QuitSubSystem) X(SDL_RaiseWindow) X(SDL_SetHint) X(SDL_SetWindowFullscreen)            \
    X(SDL_SetWindowIcon) X(SDL_SetWindowPosition) X(SDL_SetWindowSize) X(SDL_UnlockAudioDevice)              \
    X(SDL_WaitEventTimeout) X(SDL_WasInit)
// clang-format on

// SDL_syswm.h brings Xlib's macros with it: only x11_query.cpp includes it.
struct SDL_SysWMinfo;

namespace haul::backend {

struct SdlLibrary {
    HAUL_SDL_FUNCTIONS(HAUL_LIBRARY_SLOT)
    SDL_bool (*SDL_GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;
};

// The system's SDL2 (libSDL2-2.0.so.0), opened once; nullptr, and `problem` set, when it cannot be.
const SdlLibrary* LoadSdl(std::string& problem);

}  // namespace haul::backend
