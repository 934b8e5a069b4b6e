#pragma once
// Where a desktop window stands: its client area in the desktop's screen coordinates (origin at the top-left
// of the first screen, y down) and whether it is fullscreen. The rules that place a first window and bring a
// saved one back are plain arithmetic over the screens' usable areas, apart from any window system.

#include <span>

namespace haul::render {

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const ScreenRect&) const = default;
};

// What the window manager draws around the client area (its title bar on top); all 0 without one.
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

struct WindowPlacement {
    ScreenRect client;  // the size is the windowed one, also while fullscreen
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

// The game's picture is 9 wide by 16 high.
constexpr int kAspectWidth = 9, kAspectHeight = 16;

// A first window on a screen whose usable area (without panels and docks) is `usable`: the largest 9:16
// client area that fits there with its borders, no larger than `preferredWidth` x `preferredHeight`,
// framed in the middle of the area. Never taller or wider than the area, however small it is.
ScreenRect FitFirstWindow(ScreenRect usable, WindowBorders borders, int preferredWidth, int preferredHeight);

// A saved placement brought back onto the screens there are now (their usable areas; the first is the
// primary screen). It keeps its place while the middle of its title bar is on one of them, else it is
// centred on the primary screen; either way it shrinks, keeping its shape, to fit the screen it is on.
WindowPlacement RestorePlacement(const WindowPlacement& saved, std::span<const ScreenRect> screens,
                                 WindowBorders borders);

}  // namespace haul::render
