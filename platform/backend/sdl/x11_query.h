#pragma once
// What only the X server can tell about an SDL window: whether a window manager runs (SDL's fullscreen asks
// one to do the work, and without one nothing happens) and where the window really is (SDL takes its own
// requests for done). Kept apart so that no other file sees Xlib's macros. libX11 is opened at the first
// question (system_library.h); an SDL window on X has loaded it already.

#include <SDL.h>

#include <optional>

#include "platform/backend/sdl/sdl_library.h"
#include "platform/render/window_placement.h"

namespace haul::backend {

// On X11: whether an EWMH window manager answers (the root's _NET_SUPPORTING_WM_CHECK names a live window
// that names itself); true on other window systems, which always manage their windows.
bool HasWindowManager(const SdlLibrary& sdl, SDL_Window* window);
// On X11: the client area on the desktop as the server has it; nothing on other window systems.
std::optional<render::ScreenRect> ServerClientRect(const SdlLibrary& sdl, SDL_Window* window);

}  // namespace haul::backend
