// A label as the player sees it: its text from the strings by key, at the size the player chose.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/components/overlay.h"
#include "platform/engine/components/world_text.h"
#include "platform/ui/text.h"
#include "tests/platform/ui/ui_fixture.h"

namespace haul::test {
namespace {

class TextLabelTest : public UiTest {
protected:
    // Rebuilds the overlay on each call, so a change made between two calls shows in the second.
    // Items of other kinds are dropped, and the text items keep their drawing order.
    std::vector<engine::OverlayItem> Texts() {
        std::vector<engine::OverlayItem> items, texts;
        engine::Overlay::Build(ActiveScene(), items);
        for (const engine::OverlayItem& item : items)
            if (item.kind == engine::OverlayItem::Kind::Text) texts.push_back(item);
        return texts;
    }
};

TEST_F(TextLabelTest, AKeyedLabelReadsItsTextWhenItWakesAndDrawsAtThePlayersTextSize) {
    WriteContent("strings.json", R"({"strings": {"result.next": "WEITER", "sign": "Ausgang"}})");
    // The string table is filled before the scene loads, because loading wakes the active labels
    // and a keyed label looks up its text then.
    Eng().strings().Load(_dir / "content" / "strings.json");
    LoadSceneJson(
        R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
        "children": [
          {"name": "Next", "components": [{"type": "RectTransform", "SizeDelta": [300, 80]},
             {"type": "Text", "Key": "result.next", "FontSize": 30}]},
          {"name": "Later", "active": false, "components": [{"type": "RectTransform"},
             {"type": "Text", "Key": "result.next", "Text": "overwritten"}]},
          {"name": "Plain", "components": [{"type": "RectTransform"}, {"type": "Text", "Text": "as written"}]}]},
      {"name": "Sign", "components": [{"type": "WorldText", "Key": "sign"}]}]})");
    EXPECT_EQ(Find("Canvas/Next").GetComponent<ui::Text>()->Content, "WEITER");
    EXPECT_EQ(Find("Canvas/Plain").GetComponent<ui::Text>()->Content, "as written");
    EXPECT_EQ(Find("Sign").GetComponent<engine::WorldText>()->Content, "Ausgang");
    // This label was inactive at load, so it looks up its key only now, and the result replaces
    // the "overwritten" authored beside the key.
    Find("Canvas/Later").SetActive(true);
    EXPECT_EQ(Find("Canvas/Later").GetComponent<ui::Text>()->Content, "WEITER") << "a panel shown later";

    // Calling front() on an empty vector is undefined, so the test stops here if nothing was
    // drawn.
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().front().text, "WEITER");
    // Taken from the drawn item instead of assuming 30. Only the ratio counts: a label drawn at 30
    // would come out at 37.5.
    const float authored = Texts().front().fontSize;
    Eng().screen().textScale = 1.25f;
    EXPECT_FLOAT_EQ(Texts().front().fontSize, authored * 1.25f);
    EXPECT_FLOAT_EQ(Find("Canvas/Next").GetComponent<ui::Text>()->FontSize, 30) << "the authored size stays";
}

}  // namespace
}  // namespace haul::test
