#pragma once
// The immediate-mode GUI list: behaviours add labels from OnImmediateGui every frame; the renderer draws them
// over the frame and the list starts empty again the next frame.

#include <string>
#include <vector>

#include "platform/engine/core/math.h"

namespace haul::engine {

// Pixel rectangle with the origin at the screen's top-left corner (GUI coordinates run downwards).
struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct GuiLabel {
    GuiRect rect;
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color color{1, 1, 1, 1};
};

class Gui {
public:
    void Label(const GuiLabel& label) { _labels.push_back(label); }
    const std::vector<GuiLabel>& Labels() const { return _labels; }
    void Clear() { _labels.clear(); }

private:
    std::vector<GuiLabel> _labels;
};

}  // namespace haul::engine
