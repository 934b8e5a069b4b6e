#include "platform/render/window_placement.h"

#include <algorithm>

namespace haul::render {
namespace {

constexpr int kMinimumSide = 16;

// The client area `width` x `height` shrunk, keeping its shape, until it fits `room` with its borders.
void ShrinkToFit(int& width, int& height, ScreenRect room, WindowBorders borders) {
    const int maxWidth = std::max(kMinimumSide, room.width - borders.left - borders.right);
    const int maxHeight = std::max(kMinimumSide, room.height - borders.top - borders.bottom);
    if (width > maxWidth) {
        height = std::max(kMinimumSide, static_cast<int>(static_cast<long long>(height) * maxWidth / width));
        width = maxWidth;
    }
    if (height > maxHeight) {
        width = std::max(kMinimumSide, static_cast<int>(static_cast<long long>(width) * maxHeight / height));
        height = maxHeight;
    }
}

// The client area of `width` x `height` whose frame sits in the middle of `room`.
ScreenRect Centred(int width, int height, ScreenRect room, WindowBorders borders) {
    const int frameWidth = width + borders.left + borders.right;
    const int frameHeight = height + borders.top + borders.bottom;
    return ScreenRect{room.x + (room.width - frameWidth) / 2 + borders.left,
                      room.y + (room.height - frameHeight) / 2 + borders.top, width, height};
}

}  // namespace

ScreenRect FitFirstWindow(ScreenRect usable, WindowBorders borders, int preferredWidth, int preferredHeight) {
    const int roomWidth = std::max(kMinimumSide, usable.width - borders.left - borders.right);
    const int roomHeight = std::max(kMinimumSide, usable.height - borders.top - borders.bottom);
    int height = std::min(preferredHeight, roomHeight);
    int width = height * kAspectWidth / kAspectHeight;
    if (width > std::min(preferredWidth, roomWidth)) {
        width = std::min(preferredWidth, roomWidth);
        height = width * kAspectHeight / kAspectWidth;
    }
    return Centred(std::max(kMinimumSide, width), std::max(kMinimumSide, height), usable, borders);
}

WindowPlacement RestorePlacement(const WindowPlacement& saved, std::span<const ScreenRect> screens,
                                 WindowBorders borders) {
    WindowPlacement out = saved;
    if (screens.empty()) return out;
    int width = std::max(kMinimumSide, saved.client.width);
    int height = std::max(kMinimumSide, saved.client.height);
    // The title bar's middle: where the player grabs the window to move it.
    const int grabX = saved.client.x + width / 2;
    const int grabY = saved.client.y - std::max(1, borders.top) / 2;
    const ScreenRect* home = nullptr;
    for (const ScreenRect& screen : screens)
        if (screen.Contains(grabX, grabY)) home = &screen;
    const ScreenRect& room = home ? *home : screens.front();
    ShrinkToFit(width, height, room, borders);
    if (!home) {
        out.client = Centred(width, height, room, borders);
        return out;
    }
    // Kept where it was, but pulled in so that the frame ends on its screen.
    const int right = room.x + room.width - borders.right - width;
    const int bottom = room.y + room.height - borders.bottom - height;
    out.client =
        ScreenRect{std::clamp(saved.client.x, room.x + borders.left, std::max(room.x + borders.left, right)),
                   std::clamp(saved.client.y, room.y + borders.top, std::max(room.y + borders.top, bottom)),
                   width, height};
    return out;
}

}  // namespace haul::render
