#pragma once
// What the game runs on: where its frames are shown and its input comes from (a window, the page's canvas, or
// an offscreen context that shows nothing) and where its sounds are heard. One backend is built into each
// program (the build's HAUL_BACKEND): the desktop's is sdl/ (window, input, sound) with offscreen/ (EGL
// surfaceless, for headless pictures); the browser's is web/ (canvas, touch, OpenAL). Each defines these.

#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/render/surface.h"
#include "platform/render/window_placement.h"

namespace haul::backend {

struct WindowOptions {
    std::string title = "Haul";
    int width = 720;  // screen coordinates (high-DPI screens give more pixels)
    int height = 1280;
    // A first window: the largest 9:16 window, at most width x height, that fits the primary screen's usable
    // area with its frame. Off: exactly width x height.
    bool fitScreen = false;
    // Where the window was last time (brought onto the screens there are now); it goes before the size.
    std::optional<render::WindowPlacement> placement{};
    bool vsync = true;
    std::string iconFile{};  // a PNG, where windows have icons
};

// The platform's window (the page's canvas in a browser). Throws std::runtime_error naming the reason when
// none can be made (no display, no GL).
std::unique_ptr<render::Surface> MakeWindowSurface(const WindowOptions& options);

// An offscreen GL context of `width` x `height` pixels with no input: OpenGL 3.3 core, or with `es` the
// OpenGL ES 3.0 that browsers give. Throws std::runtime_error naming what is missing (a browser has none).
std::unique_ptr<render::Surface> MakeOffscreenSurface(int width, int height, bool es);

// The platform's audio device; nullptr, and `problem` set, when there is none to play on.
std::unique_ptr<audio::AudioDevice> OpenAudioDevice(std::string& problem);

}  // namespace haul::backend
