/*
 * Plays scripted input into a small scene with a start menu and checks in which frame the level
 * starts and what becomes of the view. Loading the scene already runs its first frame, so input
 * must be scripted before Load. A listener component in the same scene records the frame of each
 * start signal, and the tests compare that record with the scripted frames.
 */
#include <gtest/gtest.h>

#include "framework/flow/start_menu.h"
#include "platform/engine/components/field_traits.h"
#include "platform/engine/input/scripted_input.h"
#include "tests/framework/framework_fixture.h"

namespace haul::test {
namespace {

// Keeps one entry per signal, so comparing the vector with a single frame number proves both when
// the level started and that it started once.
class StartListener : public framework::InjectedMono {
    HAUL_COMPONENT(StartListener, framework::InjectedMono);

public:
    std::vector<uint64_t> frames;
    bool viewWasActive = false;
    // The subscription must be in place before the menu first handles input, since a press in
    // frame 1 already sends the signal.
    void OnSyncStart() override { SignalBus->Sub<framework::OnStartLevel>(this, &StartListener::OnStart); }
    void OnStart() {
        frames.push_back(time().frameCount);
        viewWasActive = scene().FindObject("Canvas/StartView") != nullptr &&
                        scene().FindObject("Canvas/StartView")->ActiveSelf();
    }
};

class StartMenuTest : public FrameworkTest {
protected:
    StartMenuTest() { Eng().components().Register<StartListener>("StartListener"); }

    void Load(bool isTap) {
        Eng().SetInputSource(&input);
        // The JSON is cut in two so that the value of IsTap can be put in between.
        LoadSceneJson(std::string(R"({"objects": [
            {"name": "System", "components": [{"type": "MonoDI"}, {"type": "WaitSystem"}]},
            {"name": "Canvas", "children": [{"name": "StartView", "active": false}]},
            {"name": "Menu", "components": [{"type": "StartMenu", "_view": "@Canvas/StartView", "IsTap": )") +
                      (isTap ? "true" : "false") + R"(}]},
            {"name": "Listener", "components": [{"type": "StartListener"}]}]})");
    }
    StartListener& Listener() { return *ActiveScene().FindObject("Listener")->GetComponent<StartListener>(); }
    engine::SceneObject& View() { return *ActiveScene().FindObject("Canvas/StartView"); }
    engine::SceneObject& Menu() { return *ActiveScene().FindObject("Menu"); }

    engine::ScriptedInput input;
};

TEST_F(StartMenuTest, TheViewShowsFromTheSecondFrameAndATapStartsTheLevelOnce) {
    // The press falls in frame 5 and the release in frame 6, the one expected below. Load runs
    // frame 1 and the two RunFrames calls reach frame 12, so the second tap is played as well.
    input.Tap(5, {360, 640});
    input.Tap(9, {100, 100});
    Load(true);
    EXPECT_FALSE(View().ActiveSelf());
    RunFrames(1);
    EXPECT_TRUE(View().ActiveSelf());
    RunFrames(10);
    EXPECT_EQ(Listener().frames, std::vector<uint64_t>{6}) << "on the release; later taps do nothing";
    EXPECT_TRUE(Listener().viewWasActive) << "the signal goes out before the view is hidden";
    EXPECT_FALSE(View().ActiveSelf());
    EXPECT_FALSE(Menu().ActiveSelf());
}

TEST_F(StartMenuTest, ATapInTheVeryFirstFrameStartsTheLevelAndTheViewNeverShows) {
    input.Add(1, {engine::InputEvent::Kind::PointerDown, {10, 10}, engine::Key::Unknown});
    input.Add(1, {engine::InputEvent::Kind::PointerUp, {10, 10}, engine::Key::Unknown});
    Load(true);
    EXPECT_EQ(Listener().frames, std::vector<uint64_t>{1});
    RunFrames(5);
    EXPECT_FALSE(View().ActiveSelf());
}

TEST_F(StartMenuTest, EnterSpaceOrThePadsAStartTheLevelInTheFrameOfThePress) {
    using Kind = engine::InputEvent::Kind;
    const struct {
        const char* name;
        engine::InputEvent press;
    } cases[] = {
        {"Enter", {Kind::KeyDown, {}, engine::Key::Return}},
        {"Space", {Kind::KeyDown, {}, engine::Key::Space}},
        {"the pad's A",
         [] {
             engine::InputEvent e{Kind::PadDown, {}, engine::Key::Unknown};
             e.padButton = engine::PadButton::A;
             return e;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Frames count on over the scenes.
        const uint64_t base = Eng().time().frameCount;
        // Drops the events of the previous case. With a base of 9, Load runs frame 10, Tab comes
        // in 13, the press in 14, and the run ends with 18.
        input = engine::ScriptedInput();
        input.Add(base + 4, {Kind::KeyDown, {}, engine::Key::Tab});  // not a key that starts
        input.Add(base + 5, c.press);
        Load(true);
        RunFrames(8);
        EXPECT_EQ(Listener().frames, std::vector<uint64_t>{base + 5});
    }
}

TEST_F(StartMenuTest, WithoutIsTapOnlyOnClickStartsTheLevel) {
    input.Tap(3, {360, 640});
    input.Add(4, {engine::InputEvent::Kind::KeyDown, {}, engine::Key::Return});
    Load(false);
    RunFrames(6);
    EXPECT_TRUE(Listener().frames.empty());
    // The signal goes out within this call: no frame runs before the checks.
    Menu().GetComponent<framework::StartMenu>()->OnClick();
    EXPECT_EQ(Listener().frames.size(), 1u);
    EXPECT_FALSE(Menu().ActiveSelf());
}

}  // namespace
}  // namespace haul::test
