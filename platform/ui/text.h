#pragma once
// Text: a UI label drawn with DejaVu Sans (regular or bold) inside its rectangle, aligned by Alignment,
// wrapped at spaces to the rectangle's width unless told not to. Content names the label's text by its key
// in the strings file ("Key"); the text is looked up when the label wakes, and code may set another later.

#include <string>

#include "platform/engine/components/font.h"
#include "platform/ui/graphic.h"

namespace haul::ui {

class Text : public Graphic {
    HAUL_COMPONENT(Text, Graphic);

public:
    std::string Content;
    std::string Key;      // the text's key in the engine's strings; empty: Content as it is
    float FontSize = 32;  // canvas units: the height of one line
    engine::TextAnchor Alignment = engine::TextAnchor::UpperLeft;
    bool Bold = false;
    bool Wrap = true;

    Text() { Color = engine::Color(0.196f, 0.196f, 0.196f, 1.0f); }

    template <class B>
    static void Reflect(B& type) {
        type.Field("Text", &Text::Content)
            .Field("Key", &Text::Key)
            .Field("FontSize", &Text::FontSize)
            .Field("Alignment", &Text::Alignment)
            .Field("Bold", &Text::Bold)
            .Field("Wrap", &Text::Wrap)
            .Field("Color", &Text::Color)
            .Field("RaycastTarget", &Text::RaycastTarget);
    }

    const std::string& GetText() const { return Content; }
    void SetText(std::string text) { Content = std::move(text); }

    // FontSize times the engine's text scale (the player's text size).
    float DrawnFontSize() const;
    // The size the text needs in canvas units: one line per '\n' and, with Wrap, the lines that the
    // rectangle's width makes.
    engine::Vec2 PreferredSize() const;

    void OnWake() override;
    void BuildOverlay(float groupAlpha, std::vector<engine::OverlayItem>& out) override;
};

// Width and height of `text` at `fontSize` without wrapping, in the same units as the size. Without a font
// file the measure is a rough estimate (0.55 of the size per character).
engine::Vec2 MeasureText(engine::Fonts& fonts, const std::string& text, float fontSize, bool bold,
                         float wrapWidth = 0);

}  // namespace haul::ui
