#include <gtest/gtest.h>

#include "framework/di/mono_di.h"
#include "framework/flow/start_menu.h"
#include "game/config/general_configs.h"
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
        input = engine::ScriptedInput{};  // nothing left over from a scene before
        Eng().SetInputSource(&input);
        LoadLevel(startCharacters, std::string(kRopes) + (extraObjects.empty() ? "" : ",\n" + extraObjects));
    }
    ~RopeTest() override { Eng().SetInputSource(nullptr); }

    // The scene holds AllyRopeHandler and EnemyRopeHandler; asking for the shared
    // game::RopeHandler type lets one helper serve both sides.
    game::RopeHandler& Handler(StateType side) {
        return *ActiveScene()
                    .FindObject(side == StateType::Ally ? "AllyRope" : "EnemyRope")
                    ->GetComponent<game::RopeHandler>();
    }
    game::RopeHead& Head(StateType side) { return *Handler(side).Head(); }
    // Fires the start signal straight on the scene's bus, so these tests need no tap on a start
    // screen.
    void StartLevel() {
        ActiveScene().FindObject("System")->GetComponent<framework::MonoDI>()->Bus()->Fire(
            framework::OnStartLevel{});
    }
    // Drags the ally head straight onto the ally leader by hand (what the drag input does through Move()).
    void HookAlly() {
        // The handler has to be in Move before the head arrives. The jump itself changes no state
        // yet: the contact is noticed in a frame run afterwards, so callers run at least one
        // before they expect Attached.
        Head(StateType::Ally).StartMove();
        Head(StateType::Ally).transform().SetPosition(Leader(StateType::Ally).transform().Position());
    }

    engine::Vec2 OnScreen(const engine::Vec3& world) {
        const engine::Vec3 s = engine::Camera::Main(ActiveScene())->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // A stroke of the finger from the ally head, on the input clock from now: down on the head `press`
    // seconds from now, then through way(t) (world, t seconds after the press) reported at 60 Hz until
    // `lift` seconds after the press, where it lets go.
    template <class Way>
    void Stroke(double press, Way way, double lift) {
        using Kind = engine::InputEvent::Kind;
        const double at = Eng().InputClock() + press;
        input.AddAt(at, {Kind::PointerDown, OnScreen(Head(StateType::Ally).transform().Position())});
        for (int i = 1; i / 60.0 < lift - 1e-9; ++i)
            input.AddAt(at + i / 60.0, {Kind::PointerMove, OnScreen(way(i / 60.0))});
        input.AddAt(at + lift, {Kind::PointerUp, OnScreen(way(lift))});
    }
    // Frames of `frameTime` for `seconds`.
    void Play(double seconds, double frameTime) {
        for (int i = 0; i < static_cast<int>(seconds / frameTime + 0.5); ++i)
            Eng().Frame(frameTime);
    }

    // Runs frames until `done` holds, at most ten simulated seconds.
    template <class F>
    void RunUntil(F done) {
        // 600 frames at 60 a second are the ten seconds. The condition is tested before each
        // frame, so none is run when it already holds, and the wait ends on the very frame that
        // fulfils it.
        for (int i = 0; i < 600 && !done(); ++i)
            RunFrames(1);
        // A failed ASSERT leaves just this helper, not the test that called it. `done` is
        // evaluated once more here, so it must be free of side effects.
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
    // RunUntil() cannot end this test on a timeout, so the state is asserted again before the
    // timed steps that rely on it.
    ASSERT_EQ(Handler(StateType::Enemy).State, RopeState::Attached);
    // The enemy's contact is the later one here, and the pull follows it by 1.8 s, or 108 frames;
    // 120 frames are just past that.
    RunFrames(60 * 2);
    EXPECT_EQ(Handler(StateType::Ally).State, RopeState::Pull);
    EXPECT_EQ(Handler(StateType::Enemy).State, RopeState::Pull);
    RunFrames(60 * 14);
    auto finishes = SignalFields("FinishSignal");
    // An ASSERT, because the next line indexes the first signal. Exactly one also rules out a
    // battle that reports its end twice.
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

TEST_F(RopeTest, TheEnemysPathTakesTheTimeItsLevelGivesIt) {
    // The same path in the shared record's 5 s and in a level's own 2 s: the head reaches its leader at the
    // same share of the way, so 2/5 as late.
    double hooked[2] = {0, 0};
    const float times[2] = {5, 2};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(times[i]);
        Load();
        if (i == 1)
            ActiveScene().FindObject("System")->GetComponent<game::Configs>()->Tuning["BotRopeMoveTime"] = 2;
        StartLevel();
        const uint64_t start = Eng().time().frameCount;
        RunUntil([&] { return Handler(StateType::Enemy).State == RopeState::Attached; });
        hooked[i] = static_cast<double>(Eng().time().frameCount - start) / 60.0;
    }
    EXPECT_NEAR(hooked[1], hooked[0] * 2 / 5, 2.5 / 60.0);
    EXPECT_GT(hooked[0] - hooked[1], 1.0);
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
    // Puts half a second between the two contacts. Were the delay counted from the first one, the
    // pull would come about 77 frames after the second, or 1.3 s, far outside the tolerance below.
    RunFrames(30);
    HookAlly();  // the later contact
    RunFrames(1);
    ASSERT_EQ(Handler(StateType::Ally).State, RopeState::Attached);
    const uint64_t contact = Eng().time().frameCount;
    // Stops on the first frame in which the ally pulls. The enemy is checked with no further frame
    // run, which is what proves that they start together.
    RunUntil([&] { return Handler(StateType::Ally).State == RopeState::Pull; });
    EXPECT_EQ(Handler(StateType::Enemy).State, RopeState::Pull);
    // 1.8 s are 108 frames; the tolerance of 2.5 frames accepts 106 to 110.
    EXPECT_NEAR(static_cast<double>(Eng().time().frameCount - contact) / 60.0, 1.8, 2.5 / 60.0);
}

TEST_F(RopeTest, AReleasedShortRopeIsBackInWaitWithinTheReleaseCall) {
    Load();
    game::RopeHandler& ally = Handler(StateType::Ally);
    // The head close to the base and the rope let out to 1.8: a rope at or below its minimum of 2.
    Head(StateType::Ally).transform().SetPosition({0, 0, 20.5f});
    // With the base at z 22 and the head at z 20.5 the two are 1.5 apart, so a length of 1.8 still
    // reaches.
    ActiveScene().FindObject("AllyRope/Rope")->GetComponent<rope::LengthCursor>()->ChangeLength(1.8f);
    RunFrames(10);
    Head(StateType::Ally).StartMove();
    EXPECT_EQ(ally.State, RopeState::Move);
    // No frame runs between the release and the check, so Wait can only have been reached inside
    // EndMove() itself. A longer rope is still in Reset at this point, as the next test shows.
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
    // The head starts at z 19, three units from the base at z 22. Sixty steps of 0.3 take it 18
    // units further, to z 1, so the rope has to grow by well over the 10 units checked below.
    for (int i = 0; i < 60; ++i) {
        head.Translate({0, 0, -0.3f});  // away from the base at 18 units per second
        RunFrames(1);
    }
    EXPECT_GT(ally.RestLength(), start + 10.0f) << "a stretched rope grows with its strain";
    Head(StateType::Ally).EndMove();
    EXPECT_EQ(ally.State, RopeState::Reset);
    // Winding back takes many frames, unlike the short rope's reset. Four seconds leave room for
    // it to come down to the minimum length of 2.
    RunFrames(60 * 4);
    EXPECT_EQ(ally.State, RopeState::Wait);
    EXPECT_LE(ally.RestLength(), 2.0f);
}

TEST_F(RopeTest, ADraggedHeadIsKeptTwoUnitsShortOfItsReach) {
    // By default its reach is its parent, the rope's base at z 22; a level whose leader stands beyond the
    // base gives it one further on.
    const struct {
        const char* name;
        bool reachFurther;
        float limit;
    } cases[] = {{"the rope's base", false, 20}, {"a line at z 30", true, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reachFurther) {
            std::string ropes = kRopes;
            const std::string head = R"({"type": "AllyRopeHead"})";
            ropes.replace(ropes.find(head), head.size(), R"({"type": "AllyRopeHead", "_reach": "@Line"})");
            Eng().SetInputSource(&input);
            LoadLevel(2, ropes + R"(, {"name": "Line", "transform": {"position": [0, 0, 30]}})");
        } else {
            Load();
        }
        StartLevel();
        // Dragged for a second towards a point far beyond the limit and to the right.
        Head(StateType::Ally).StartMove();
        for (int i = 0; i < 60; ++i) {
            static_cast<game::AllyRopeHead&>(Head(StateType::Ally)).MoveTowards({3, 0, 40});
            RunFrames(1);
        }
        RunFrames(1);
        const engine::Vec3 at = Head(StateType::Ally).transform().Position();
        EXPECT_NEAR(at.z, c.limit, 1e-3f);
        EXPECT_GT(at.x, 1.0f) << "still following the pointer sideways";
    }
}

TEST_F(RopeTest, AReleaseDuringThePullIsIgnored) {
    Load();
    StartLevel();
    HookAlly();
    RunUntil([&] { return Handler(StateType::Enemy).State == RopeState::Attached; });
    RunUntil([&] { return Handler(StateType::Ally).State == RopeState::Pull; });
    // Calls the handler's reset directly, without EndMove() on the head, so it is the handler's
    // own refusal in the Pull state that is tested.
    Handler(StateType::Ally).StartResetRope();
    EXPECT_EQ(Handler(StateType::Ally).State, RopeState::Pull);
    // Runs on to the end of the battle: the ignored call must not have upset the pull, which still
    // leads to one finish.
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
    input.Add(g + 2,
              {engine::InputEvent::Kind::PointerMove, head + engine::Vec2(0, -200), engine::Key::Unknown});
    input.Add(g + 20,
              {engine::InputEvent::Kind::PointerUp, head + engine::Vec2(0, -200), engine::Key::Unknown});
    RunFrames(1);
    EXPECT_TRUE(inputSystem->IsDragging()) << "the cast's radius of 1 reaches a press just beside the head";
    EXPECT_EQ(Handler(StateType::Ally).State, RopeState::Wait) << "the head plays the drag a little behind";
    RunFrames(7);
    EXPECT_EQ(Handler(StateType::Ally).State, RopeState::Move) << "a tenth of a second after the press";
    RunFrames(11);
    const float z = Head(StateType::Ally).transform().Position().z;
    EXPECT_LT(z, 19.0f) << "the hold moved the head towards the pointer";
    // 19 frames are 15 fixed steps of 0.02 s; the head went at most RopeHeadSpeed x the fixed step in each.
    EXPECT_GE(z, 19.0f - 15 * 1.0f - 1e-3f) << "at most RopeHeadSpeed x fixed step per step";
    RunFrames(1);
    EXPECT_FALSE(inputSystem->IsDragging());
    RunFrames(7);
    EXPECT_EQ(Handler(StateType::Ally).State, RopeState::Reset);
}

TEST_F(RopeTest, APressOnAnOpenPanelStartsNoDrag) {
    // The closed panel is the control case: the same press at the same place must start a drag
    // there, so the open case cannot pass merely because the press missed the head.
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
        // No PointerUp is added, so with the panel closed the drag is still held at the checks
        // below and the state is Move, not Reset.
        input.Add(f + 2, {engine::InputEvent::Kind::PointerMove, head + engine::Vec2(0, -200),
                          engine::Key::Unknown});
        RunFrames(1);
        EXPECT_EQ(ActiveScene().FindObject("Input")->GetComponent<game::InputSystem>()->IsDragging(),
                  !panelOpen);
        RunFrames(10);
        EXPECT_EQ(Handler(StateType::Ally).State, panelOpen ? RopeState::Wait : RopeState::Move);
        // The head starts at z 19, so a z below 18 means that it has moved by more than one unit.
        EXPECT_EQ(Head(StateType::Ally).transform().Position().z < 18.0f, !panelOpen)
            << "only a drag moves the head";
    }
}

}  // namespace
}  // namespace haul::test

namespace haul::test {
namespace {

TEST_F(RopeTest, TheHeadGoesTheSameWayStepForStepAtAnyFrameRate) {
    // The finger goes 4 units towards the leader and 4 across at 40 units a second, then holds: the head
    // follows a tenth of a second behind at up to RopeHeadSpeed (50), round the corner the finger turned,
    // through the same places at every frame rate however many of them a frame brings.
    const auto way = [](double t) {
        const float along = static_cast<float>(std::min(t, 0.2) * 40.0);
        return along <= 4 ? engine::Vec3(0, 0, 19 - along) : engine::Vec3(along - 4, 0, 15);
    };
    std::vector<engine::Vec3> smooth;
    for (const double frameTime : {1.0 / 60, 1.0 / 30, 1.0 / 20, 1.0 / 10}) {
        SCOPED_TRACE(1 / frameTime);
        Load();
        StartLevel();
        Stroke(0.1, way, 2.0);
        Play(0.1, frameTime);
        std::vector<engine::Vec3> seen;
        for (int tenth = 1; tenth <= 5; ++tenth) {
            Play(0.1, frameTime);
            seen.push_back(Head(StateType::Ally).transform().Position());
        }
        EXPECT_NEAR(seen[1].x, 0.0f, 0.05f) << "at the corner when the finger was there, not cutting across";
        EXPECT_NEAR(seen[1].z, 15.0f, 0.05f);
        EXPECT_NEAR(seen[4].x, 4.0f, 1e-3f) << "where the finger holds";
        if (smooth.empty()) smooth = seen;
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_LT(glm::distance(seen[i], smooth[i]), 1e-3f) << (i + 1) << " tenths after the press";
    }
}

TEST_F(RopeTest, AFarFingerDrawsTheHeadAtRopeHeadSpeedAndFiveUnitsAFrameAtMost) {
    const struct {
        double frameTime;
        float unitsPerSecond;
    } cases[] = {{1.0 / 60, 50}, {1.0 / 20, 50}, {1.0 / 10, 50}, {1.0 / 5, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(1 / c.frameTime);
        Load();
        StartLevel();
        // Down on the head and straight off to the side, far away.
        Stroke(
            0.2, [](double) { return engine::Vec3(60, 0, 19); }, 5.0);
        Play(0.2, c.frameTime);
        const float x = Head(StateType::Ally).transform().Position().x;
        Play(0.6, c.frameTime);
        EXPECT_NEAR(Head(StateType::Ally).transform().Position().x - x, c.unitsPerSecond * 0.6f - 5.0f, 1.0f)
            << "a tenth of a second behind, then at its speed";
    }
}

TEST_F(RopeTest, AQuickSwipeOntoTheLeaderHooksHimAndOneBesideHimDoesNot) {
    // 19 units from the head to the leader in 0.15 s, far faster than the head goes: let go on him (or just
    // short of him, the head's trigger reaching him from there) the head goes on to the release point and
    // hooks him; let go 3 units beside him it stops where it got and is let go.
    const struct {
        const char* name;
        engine::Vec3 end;
        bool hooks;
    } ends[] = {{"on the leader", {0, 0, 0}, true},
                {"just short of him", {0, 0, 0.9f}, true},
                {"beside him", {3, 0, 0}, false}};
    for (const double frameTime : {1.0 / 60, 1.0 / 20}) {
        for (const auto& e : ends) {
            SCOPED_TRACE(std::string(e.name) + " at " + std::to_string(1 / frameTime) + " fps");
            Load();
            StartLevel();
            const engine::Vec3 from = Head(StateType::Ally).transform().Position();
            Stroke(
                0.1, [&](double t) { return glm::mix(from, e.end, static_cast<float>(t / 0.15)); }, 0.15);
            Play(1.5, frameTime);
            const RopeState state = Handler(StateType::Ally).State;
            if (e.hooks) {
                EXPECT_TRUE(state == RopeState::Attached || state == RopeState::Pull)
                    << static_cast<int>(state);
            } else {
                EXPECT_TRUE(state == RopeState::Reset || state == RopeState::Wait) << static_cast<int>(state);
                EXPECT_GT(glm::distance(Head(StateType::Ally).transform().Position(), e.end), 2.0f)
                    << "short of where the finger lifted";
            }
        }
    }
}

TEST_F(RopeTest, LosingTheFocusInTheMiddleOfADragLetsGoOfIt) {
    using Kind = engine::InputEvent::Kind;
    Load();
    StartLevel();
    auto* drag = ActiveScene().FindObject("Input")->GetComponent<game::InputSystem>();
    // The finger drags off to the side and is still down, as far as the game knows, when the window goes.
    Stroke(
        0.1, [](double t) { return engine::Vec3(static_cast<float>(t) * 20, 0, 19); }, 10.0);
    Play(0.5, 1.0 / 60);
    ASSERT_TRUE(drag->IsDragging());
    input.AddAt(Eng().InputClock() + 0.01, {Kind::FocusLost});
    input.AddAt(Eng().InputClock() + 1.0, {Kind::FocusGained});
    Play(1.2, 1.0 / 60);
    EXPECT_FALSE(drag->IsDragging());
    Play(0.2, 1.0 / 60);
    EXPECT_EQ(Handler(StateType::Ally).State, RopeState::Reset) << "let go";
    const engine::Vec3 at = Head(StateType::Ally).transform().Position();
    Play(1.0, 1.0 / 60);
    EXPECT_LT(glm::distance(Head(StateType::Ally).transform().Position(), at), 1e-4f)
        << "the finger's later places move nothing";
}

}  // namespace
}  // namespace haul::test
