/*
 * Measures labels and hands them to the overlay as text items. Measuring and drawing share
 * DrawnFontSize, so a label's preferred size follows the player's text scale just as the drawn
 * text does.
 */
#include "platform/ui/text.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace haul::ui {

using engine::Vec2;

engine::Vec2 MeasureText(engine::Fonts& fonts, const std::string& text, float fontSize, bool bold,
                         float wrapWidth) {
    if (engine::Font* font = fonts.Default(bold)) return font->Measure(text, fontSize, wrapWidth);
    // The estimate counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx).
    // For "ab\ncde" at size 20 the longest line has 3 characters, so the result is 0.55 * 20 * 3 =
    // 33 wide and 2 * 20 = 40 high.
    size_t lines = 1, longest = 0, current = 0;
    for (char ch : text) {
        if (ch == '\n') {
            ++lines;
            current = 0;
        } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
            longest = std::max(longest, ++current);
        }
    }
    return Vec2(0.55f * fontSize * static_cast<float>(longest), fontSize * static_cast<float>(lines));
}

engine::Vec2 Text::PreferredSize() const {
    // Stays 0, which means no wrapping, when Wrap is off or the object has no rectangle.
    float wrapWidth = 0;
    if (Wrap)
        if (RectTransform* rect = Rect()) wrapWidth = rect->Size().x;
    return MeasureText(engine().fonts(), Content, DrawnFontSize(), Bold, wrapWidth);
}

float Text::DrawnFontSize() const {
    return FontSize * engine().screen().textScale;
}

void Text::OnWake() {
    if (!Key.empty()) Content = engine().strings().Get(Key);
}

void Text::BuildOverlay(float groupAlpha, std::vector<engine::OverlayItem>& out) {
    if (Content.empty()) return;
    engine::OverlayItem item;
    if (!PlaceItem(item)) return;
    item.kind = engine::OverlayItem::Kind::Text;
    item.color = DrawnColor(groupAlpha);
    if (item.color.w <= 0) return;
    item.text = Content;
    item.fontSize = DrawnFontSize();
    item.alignment = Alignment;
    item.bold = Bold;
    item.wrap = Wrap;
    out.push_back(std::move(item));
}

}  // namespace haul::ui
