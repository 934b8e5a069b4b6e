/*
 * Checks that a gate's label and panel material follow from its Multiplier. Each test loads a
 * small scene with a Multiplier and a GateLook on one object and the label and panel as its
 * children, then reads back what the first frame put on them. Contradictions compares what is
 * shown with what the gate now is, and ShowClosed replaces the open look.
 */
#include <gtest/gtest.h>

#include "game/field/gate_look.h"
#include "game/field/multiplier.h"
#include "tests/game/game_fixture.h"

namespace haul::test {
namespace {

using game::MultiplierType;

class GateLookTest : public GameTest {
protected:
    // The strings and the three materials have to exist before a scene loads, since the gate's
    // look is set from them within its first frame.
    GateLookTest() {
        Eng().strings().Load(std::string(HAUL_TEST_CONTENT_DIR) + "/strings.json");
        for (const char* name : {"Give", "Take", "Closed"})
            WriteContent(std::string("assets/Mat") + name + ".json", R"({"type": "Material"})");
    }
    // One gate of `type` and `value` as the gate prefabs make it, after its scene's first frame.
    engine::SceneObject& LoadGate(const char* type, int value) {
        // The label's text starts empty and the panel names no material, so whatever the tests
        // read there was put there by the look.
        LoadSceneJson(std::string(R"({"objects": [{"name": "Gate", "components": [
            {"type": "Multiplier", "Type": ")") +
                      type + R"(", "Value": )" + std::to_string(value) + R"(},
            {"type": "GateLook", "_label": "./Label#WorldText", "_panel": "./Panel#MeshRenderer",
             "_giveMaterial": "asset:MatGive", "_takeMaterial": "asset:MatTake",
             "_closedMaterial": "asset:MatClosed"}],
            "children": [{"name": "Label", "components": [{"type": "WorldText", "Text": ""}]},
                         {"name": "Panel", "components": [{"type": "MeshRenderer", "Mesh": "Quad"}]}]}]})");
        return *ActiveScene().FindObject("Gate");
    }
    const engine::WorldText& Label() {
        return *ActiveScene().FindObject("Gate/Label")->GetComponent<engine::WorldText>();
    }
    std::string PanelMaterial() {
        const engine::MeshRenderer* panel =
            ActiveScene().FindObject("Gate/Panel")->GetComponent<engine::MeshRenderer>();
        // A panel without a material gives "none", so a look that set nothing fails the comparison
        // instead of dereferencing null.
        return panel->SharedMaterial ? panel->SharedMaterial->Name() : "none";
    }
};

TEST_F(GateLookTest, EachGateReadsItsNumberAndWearsItsKindsPanel) {
    const struct {
        const char* type;
        int value;
        const char* label;
        const char* material;
    } cases[] = {
        {"Multiply", 3, "x3", "MatGive"},      {"Add", 4, "+4", "MatGive"},
        {"Subtract", 2, "\u22122", "MatTake"}, {"Divide", 2, "\u00f72", "MatTake"},
        {"Add", 12, "+12", "MatGive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::SceneObject& gate = LoadGate(c.type, c.value);
        EXPECT_EQ(Label().GetText(), c.label);
        EXPECT_EQ(PanelMaterial(), c.material);
        EXPECT_TRUE(gate.GetComponent<game::GateLook>()->Contradictions().empty());
    }
}

TEST_F(GateLookTest, ALookThatNoLongerFitsTheGateIsNamedAsAContradiction) {
    engine::SceneObject& gate = LoadGate("Multiply", 2);
    auto* multiplier = gate.GetComponent<game::Multiplier>();
    const game::GateLook& look = *gate.GetComponent<game::GateLook>();
    // The look is not refreshed by this change: the Value stays 2, but the label still shows the
    // multiplying format and the panel still has MatGive. Both are therefore reported, the label
    // first.
    multiplier->Type = MultiplierType::Subtract;  // "x2" and the giving panel no longer fit
    const std::vector<std::string> problems = look.Contradictions();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("the label \"x2\" contradicts the gate (Subtract 2 reads \"\u22122\")"),
              std::string::npos)
        << problems[0];
    EXPECT_NE(
        problems[1].find("the panel's material MatGive contradicts the gate (Subtract 2 takes MatTake)"),
        std::string::npos)
        << problems[1];
}

TEST_F(GateLookTest, AClosedGateGreysOutAndKeepsItsNumberFaded) {
    engine::SceneObject& gate = LoadGate("Add", 5);
    auto& look = *gate.GetComponent<game::GateLook>();
    look.ShowClosed();
    EXPECT_TRUE(look.IsClosed());
    EXPECT_EQ(PanelMaterial(), "MatClosed");
    EXPECT_EQ(Label().GetText(), "+5");
    // w is the colour's alpha: the number stays readable as text but is drawn less than half
    // opaque.
    EXPECT_LT(Label().TextColor.w, 0.5f);
}

}  // namespace
}  // namespace haul::test
