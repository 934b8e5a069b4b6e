#include <gtest/gtest.h>

#include "framework/di/mono_di.h"
#include "framework/flow/start_menu.h"
#include "game/rope/input_system.h"
#include "game/rope/rope_handler.h"
#include "game/rope/rope_head.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/sdk/sdk_recorder.h"
#include "tests/game/level_fixture.h"

namespace haul::test {
namespace {

using game::RopeState;
using game::StateType;

// Two rope assemblies: each base lies beyond its leader (the ally's at z 22, the enemy's at z 38); the ally head
// starts near its base, the enemy head follows waypoints through the enemy leader at z 60.
const char* kRopes = R"(
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 30, 10], "rotation": [90, 0, 0]},
     "components": [{"type": "Camera"}]},
    {"name": "Input", "components": [{"type": "InputSystem"}]},
    {"name": "AllyRope", "transform": {"position": [0, 0, 22]}, "components": [{"type": "AllyRopeHandler"}],
     "children": [
        {"name": "Rope", "components": [{"type": "Rope", "Anchor": "@AllyRope", "EndBody": "@AllyRope/Head#RigidBody"},
                                         {"type": "LengthCursor"}]},
        {"name": "Head", "layer": "RopeHead", "transform": {"position": [0, 0, -3]},
         "components": [{"type": "AllyRopeHead"}, {"type": "RigidBody", "IsKinematic": true, "UseGravity": false},
                        {"type": "SphereCollider", "IsTrigger": true, "Radius": 0.5}],
         "children": [{"name": "Knot", "components": [{"type": "Knot"}]}]}]},
    {"name": "EnemyRope", "transform": {"position": [0, 0, 38]}, "components": [{"type": "EnemyRopeHandler"}],
     "children": [
        {"name": "Rope", "components": [{"type": "Rope", "Anchor": "@EnemyRope", "EndBody": "@EnemyRope/Head#RigidBody"},
                                         {"type": "LengthCursor"}]},
        {"name": "Head", "transform": {"position": [0, 0, 3]},
         "components": [{"type": "EnemyRopeHead"}, {"type": "RigidBody", "IsKinematic": true, "UseGravity": false},
                        {"type": "SphereCollider", "IsTrigger": true, "Radius": 0.5}],
         "children": [{"name": "Knot", "components": [{"type": "Knot"}]}]}]},
    {"name": "Path", "components": [{"type": "EnemyWayPoints", "_wayPoints": ["@Path/A", "@Path/B", "@Path/C"]}],
     "children": [{"name": "A", "transform": {"position": [2, 0, 48]}}, {"name": "B", "transform": {"position": [0, 0, 60]}},
                  {"name": "C", "transform": {"position": [-2, 0, 64]}}]})";

class RopeTest : public LevelTest {
protected:
    RopeTest() { Eng().layers().SetName(8, "RopeHead"); }
    void Load(int startCharacters = 2, const std::string& extraObjects = "") {
        Eng().SetInputSource(&input);
        LoadLevel(startCharacters, std::string(kRopes) + (extraObjects.empty() ? "" : ",\n" + extraObjects));
    }
    ~RopeTest() override { Eng().SetInputSource(nullptr); }

    game::RopeHandler& Handler(StateType side) {
        return *ActiveScene()
                    .FindObject(side == StateType::Ally ? "AllyRope" : "EnemyRope")
                    ->GetComponent<game::RopeHandler>();
    }
    game::RopeHead& Head(StateType side) { return *Handler(side).Head(); }
    void StartLevel() {
        ActiveScene().FindObject("System")->GetComponent<framework::MonoDI>()->Bus()->Fire(
            framework::OnStartLevel{});
    }
    // Drags the ally head straight onto the ally leader by hand (what the drag input does through Move()).
    void HookAlly() {
        Head(StateType::Ally).StartMove();
        Head(StateType::Ally).transform().SetPosition(Leader(StateType::Ally).transform().Position());
    }

    // Runs frames until `done` holds, at most ten simulated seconds.
    template <class F>
    void RunUntil(F done) {
        for (int i = 0; i < 600 && !done(); ++i)
            RunFrames(1);
        ASSERT_TRUE(done()) << "not reached within 10 s";
    }

    engine::ScriptedInput input;
};

TEST_F(RopeTest, BothRopesHookTheirLeadersAndPullThemToTheBattle) {
    Load();
    StartLevel();
    EXPECT_EQ(Handler(StateType::Enemy).State, RopeState::Move) << "the enemy head sets off at the start";
    HookAlly();
    RunFrames(3);
    EXPECT_EQ(Handler(StateType::Ally).State, RopeState::Attached);
    // The enemy path runs through its leader within 5 s.
    RunUntil([&] { return Handler(StateType::Enemy).State == RopeState::Attached; });
    ASSERT_EQ(Handler(StateType::Enemy).State, RopeState::Attached);
    RunFrames(60 * 2);
    EXPECT_EQ(Handler(StateType::Ally).State, RopeState::Pull);
    EXPECT_EQ(Handler(StateType::Enemy).State, RopeState::Pull);
    RunFrames(60 * 14);
    auto finishes = SignalFields("FinishSignal");
    ASSERT_EQ(finishes.size(), 1u) << "both leaders were pulled to the end of their ropes and the battle ran";
    EXPECT_EQ(finishes[0]["IsWin"], true) << "two against two: a draw goes to the player";
    // The ally leader was dragged towards his rope's base.
    EXPECT_GT(Leader(StateType::Ally).transform().Position().z, 10.0f);
    EXPECT_EQ(ActiveScene().FindObject("AllyRope/Rope"), nullptr) << "the used-up rope object is destroyed";
    // The whole assembly sank out of view, the heads with it: nothing of a rope stays on the field.
    for (StateType side : {StateType::Ally, StateType::Enemy}) {
        SCOPED_TRACE(side == StateType::Ally ? "ally" : "enemy");
        EXPECT_LT(Handler(side).transform().Position().y, -149.0f);
        EXPECT_LT(Head(side).transform().Position().y, -140.0f);
    }
}

// The vibration switch: the player's own rope catching its leader ticks once while it is on; the enemy's
// never does.
TEST_F(RopeTest, ThePlayersHookTicksTheHapticsWhileTheSwitchIsOn) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "switch on" : "switch off");
        Eng().prefs().SetInt("Haptic", on ? 0 : 1);
        Load();
        sdk::SdkRecorder::ResetAll();
        StartLevel();
        RunUntil([&] { return Handler(StateType::Enemy).State == RopeState::Attached; });
        auto ticks = [] {
            int n = 0;
            for (const auto& call : sdk::SdkRecorder::Calls())
                n += call.provider == "haptics";
            return n;
        };
        EXPECT_EQ(ticks(), 0) << "the enemy's hook";
        HookAlly();
        RunFrames(3);
        ASSERT_EQ(Handler(StateType::Ally).State, RopeState::Attached);
        EXPECT_EQ(ticks(), on ? 1 : 0);
    }
}

TEST_F(RopeTest, PullsStartTogetherOnePointEightSecondsAfterTheLaterContact) {
    Load();
    StartLevel();
    RunUntil([&] { return Handler(StateType::Enemy).State == RopeState::Attached; });
    RunFrames(30);
    HookAlly();  // the later contact
    RunFrames(1);
    ASSERT_EQ(Handler(StateType::Ally).State, RopeState::Attached);
    const uint64_t contact = Eng().time().frameCount;
    RunUntil([&] { return Handler(StateType::Ally).State == RopeState::Pull; });
    EXPECT_EQ(Handler(StateType::Enemy).State, RopeState::Pull);
    EXPECT_NEAR(static_cast<double>(Eng().time().frameCount - contact) / 60.0, 1.8, 2.5 / 60.0);
}

TEST_F(RopeTest, AReleasedShortRopeIsBackInWaitWithinTheReleaseCall) {
    Load();
    game::RopeHandler& ally = Handler(StateType::Ally);
    // The head close to the base and the rope let out to 1.8: a rope at or below its minimum of 2.
    Head(StateType::Ally).transform().SetPosition({0, 0, 20.5f});
    ActiveScene().FindObject("AllyRope/Rope")->GetComponent<rope::LengthCursor>()->ChangeLength(1.8f);
    RunFrames(10);
    Head(StateType::Ally).StartMove();
    EXPECT_EQ(ally.State, RopeState::Move);
    Head(StateType::Ally).EndMove();
    EXPECT_EQ(ally.State, RopeState::Wait) << "the reset routine's first step runs inside the release";
}

TEST_F(RopeTest, OnASlowFrameTheShorteningStopsAtTwoAndTheRopeStillPulls) {
    // One frame's step is 40 units a second while dragging and 10 while winding back: at a tenth and a third of a
    // second it would take a rope at 2.5 past nothing, and a rope without length never grows back.
    struct Case {
        const char* what;
        double frameTime;
        bool released;
    };
    for (const Case& c : {Case{"dragging", 0.1, false}, Case{"winding back", 1.0 / 3.0, true}}) {
        SCOPED_TRACE(c.what);
        Load();
        StartLevel();
        game::RopeHandler& ally = Handler(StateType::Ally);
        Head(StateType::Ally).transform().SetPosition({0, 0, 20.5f});  // 1.5 from the base: a slack rope
        ActiveScene().FindObject("AllyRope/Rope")->GetComponent<rope::LengthCursor>()->ChangeLength(2.5f);
        Eng().Frame(c.frameTime);
        Head(StateType::Ally).StartMove();
        if (c.released) Head(StateType::Ally).EndMove();
        for (int i = 0; i < 3; ++i)
            Eng().Frame(c.frameTime);
        EXPECT_FLOAT_EQ(ally.RestLength(), 2.0f);
        EXPECT_EQ(ally.State, c.released ? RopeState::Wait : RopeState::Move);
        if (c.released) continue;

        // Laid onto the leader from there, the rope grows to him and has its length to pull him by.
        Head(StateType::Ally).transform().SetPosition(Leader(StateType::Ally).transform().Position());
        for (int i = 0; i < 100 && ally.State != RopeState::Pull; ++i)
            Eng().Frame(c.frameTime);
        ASSERT_EQ(ally.State, RopeState::Pull);
        EXPECT_GT(ally.RestLength(), 5.0f);
    }
}

TEST_F(RopeTest, ADraggedHeadStretchesTheRopeWhichGrowsAndAReleaseWindsItBack) {
    Load();
    game::RopeHandler& ally = Handler(StateType::Ally);
    Head(StateType::Ally).StartMove();
    const float start = ally.RestLength();
    auto& head = Head(StateType::Ally).transform();
    for (int i = 0; i < 60; ++i) {
        head.Translate({0, 0, -0.3f});  // away from the base at 18 units per second
        RunFrames(1);
    }
    EXPECT_GT(ally.RestLength(), start + 10.0f) << "a stretched rope grows with its strain";
    Head(StateType::Ally).EndMove();
    EXPECT_EQ(ally.State, RopeState::Reset);
    RunFrames(60 * 4);
    EXPECT_EQ(ally.State, RopeState::Wait);
    EXPECT_LE(ally.RestLength(), 2.0f);
}

TEST_F(RopeTest, AReleaseDuringThePullIsIgnored) {
    Load();
    StartLevel();
    HookAlly();
    RunUntil([&] { return Handler(StateType::Enemy).State == RopeState::Attached; });
    RunUntil([&] { return Handler(StateType::Ally).State == RopeState::Pull; });
    Handler(StateType::Ally).StartResetRope();
    EXPECT_EQ(Handler(StateType::Ally).State, RopeState::Pull);
    RunFrames(60 * 14);
    EXPECT_EQ(SignalFields("FinishSignal").size(), 1u);
}

TEST_F(RopeTest, TheDragInputStartsOnlyOnAPressOverAMovableHead) {
    Load();
    auto* camera = engine::Camera::Main(ActiveScene());
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 headOnScreen =
        camera->WorldToScreenPoint(Head(StateType::Ally).transform().Position());
    const engine::Vec2 head(headOnScreen.x, headOnScreen.y);
    const uint64_t f = Eng().time().frameCount;
    input.Add(f + 1,
              {engine::InputEvent::Kind::PointerDown, head, engine::Key::Unknown});  // before the start
    input.Add(f + 2, {engine::InputEvent::Kind::PointerUp, head, engine::Key::Unknown});
    RunFrames(3);
    auto* inputSystem = ActiveScene().FindObject("Input")->GetComponent<game::InputSystem>();
    EXPECT_EQ(Handler(StateType::Ally).State, RopeState::Wait) << "nothing reacts before the level starts";
    StartLevel();
    const uint64_t g = Eng().time().frameCount;
    input.Add(g + 1,
              {engine::InputEvent::Kind::PointerDown, head + engine::Vec2(0, 30), engine::Key::Unknown});
    RunFrames(1);
    EXPECT_TRUE(inputSystem->IsDragging()) << "the cast's radius of 1 reaches a press just beside the head";
    EXPECT_EQ(Handler(StateType::Ally).State, RopeState::Move);
    input.Add(g + 2,
              {engine::InputEvent::Kind::PointerMove, head + engine::Vec2(0, -200), engine::Key::Unknown});
    input.Add(g + 20,
              {engine::InputEvent::Kind::PointerUp, head + engine::Vec2(0, -200), engine::Key::Unknown});
    RunFrames(19);
    const float z = Head(StateType::Ally).transform().Position().z;
    EXPECT_LT(z, 19.0f) << "the hold moved the head towards the pointer";
    EXPECT_GE(z, 19.0f - 18 * 1.0f - 1e-3f) << "at most RopeHeadSpeed x fixed step per frame";
    RunFrames(1);
    EXPECT_FALSE(inputSystem->IsDragging());
    EXPECT_EQ(Handler(StateType::Ally).State, RopeState::Reset);
}

TEST_F(RopeTest, APressOnAnOpenPanelStartsNoDrag) {
    for (bool panelOpen : {true, false}) {
        SCOPED_TRACE(panelOpen ? "panel open" : "panel closed");
        // A panel over the whole screen, as the settings panel lies over the field.
        Load(2, std::string(R"({"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
            "children": [{"name": "Panel", "active": )") +
                    (panelOpen ? "true" : "false") + R"(, "components": [{"type": "RectTransform",
                "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]}, {"type": "Image"}]}]})");
        StartLevel();
        const engine::Vec3 onScreen = engine::Camera::Main(ActiveScene())
                                          ->WorldToScreenPoint(Head(StateType::Ally).transform().Position());
        const engine::Vec2 head(onScreen.x, onScreen.y);
        const uint64_t f = Eng().time().frameCount;
        input.Add(f + 1, {engine::InputEvent::Kind::PointerDown, head, engine::Key::Unknown});
        input.Add(f + 2, {engine::InputEvent::Kind::PointerMove, head + engine::Vec2(0, -200),
                          engine::Key::Unknown});
        RunFrames(1);
        EXPECT_EQ(ActiveScene().FindObject("Input")->GetComponent<game::InputSystem>()->IsDragging(),
                  !panelOpen);
        RunFrames(10);
        EXPECT_EQ(Handler(StateType::Ally).State, panelOpen ? RopeState::Wait : RopeState::Move);
        EXPECT_EQ(Head(StateType::Ally).transform().Position().z < 18.0f, !panelOpen)
            << "only a drag moves the head";
    }
}

}  // namespace
}  // namespace haul::test
