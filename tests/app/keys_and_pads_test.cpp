// Level 1 played without a pointer: by the keyboard and by a game pad, start to result.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/run_hooks.h"
#include "framework/flow/settings_handler.h"
#include "game/rope/rope_handler.h"
#include "game/rope/steer_input.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/scene_object.h"
#include "tests/app/quiet_run.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using engine::InputEvent;
using engine::Key;
using Kind = engine::InputEvent::Kind;

// Plays level 1 with key and pad events only, in two ways. The plain tests run the whole game from
// a script file and read the report it prints. The fixture tests build an engine of their own and
// add events while it runs, each for a frame that has not run yet, then look at the steering, the
// rope's state and the settings panel. Nothing happens between calls to Frame, so an added event
// has no effect until frames are run.
TEST(KeysAndPadsTest, Level1IsWonByTheKeyboardAndByAPad) {
    for (const char* script : {"level1-keys-win.json", "level1-pad-win.json"}) {
        SCOPED_TRACE(script);
        TempDir dir;
        std::ostringstream out, err;
        ASSERT_EQ(QuietRun({"--headless", "--scene", "1", "--input",
                            std::string(HAUL_TEST_FIXTURES_DIR) + "/" + script, "--until", "finish",
                            "--data-dir", dir.Path().string(), "--report", "-"},
                           out, err),
                  0)
            << err.str();
        EXPECT_NE(out.str().find("\"result\": \"win\""), std::string::npos) << out.str();
    }
}

TEST(KeysAndPadsTest, EnterOnTheResultPanelGoesOnToTheNextLevel) {
    TempDir dir;
    std::ostringstream out, err;
    // The winning keys, then Enter once the success panel shows (after the battle, a little under 15 s in).
    WriteFile(dir / "keys.json", R"({"events": [
        {"frame": 5, "key": "Return", "action": "down"}, {"frame": 6, "key": "Return", "action": "up"},
        {"frame": 30, "key": "Down", "action": "down"}, {"frame": 70, "key": "Down", "action": "up"},
        {"frame": 1100, "key": "Return", "action": "down"}, {"frame": 1101, "key": "Return", "action": "up"}]})");
    // The run goes on until the scene changes, not until the finish, so that the report can list
    // the second scene. Frame 1100 is about 18 s in at 60 frames a second, after the panel has
    // come up.
    ASSERT_EQ(QuietRun({"--headless", "--scene", "1", "--input", (dir / "keys.json").string(), "--until",
                        "scene-change", "--data-dir", (dir / "data").string(), "--report", "-"},
                       out, err),
              0)
        << err.str();
    const nlohmann::json report = nlohmann::json::parse(out.str());
    EXPECT_EQ(report["result"], "win");
    EXPECT_EQ(report["scenes"], nlohmann::json::parse("[1, 2]")) << "NEXT, pressed by Enter";
}

// Level 1 from the real content, played frame by frame with keys and pad events added as the test goes.
class SteeringTest : public ::testing::Test {
protected:
    // The types are registered before the scene that is built from them is loaded, and the input
    // source is set before the first frame, so that the Return below is seen.
    SteeringTest() {
        engine::EngineOptions options;
        options.logToStderr = false;
        options.contentDir = HAUL_TEST_CONTENT_DIR;
        options.dataDir = _dir / "data";
        _engine = std::make_unique<engine::Engine>(options);
        app::RegisterAllTypes(*_engine);
        _engine->LoadBuildSettings();
        _engine->SetInputSource(&_input);
        _engine->LoadScene(1);
        Key(Key::Return);  // the start screen
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            _engine->Frame();
    }
    // Events are added by the engine's frame number, and frameCount is the last frame run. The
    // earliest frame an event can still reach is the one after it.
    uint64_t Next() const { return _engine->time().frameCount + 1; }
    // Down in the next frame, up in the one after.
    void Key(engine::Key key) {
        // Inside this class the method hides the type of the same name, so the parameter is
        // written engine::Key. Key::Return still works, since a name before :: is looked up
        // without regard to functions.
        _input.Add(Next(), InputEvent{Kind::KeyDown, {}, key});
        _input.Add(Next() + 1, InputEvent{Kind::KeyUp, {}, key});
        // Both frames are run here: on return the key is already up again.
        Frames(2);
    }
    // Only adds the event. The caller runs the frames, and no further event is sent while the
    // stick is held.
    void Stick(float y) {
        InputEvent e{Kind::PadAxisMove, {}, Key::Unknown};
        e.padAxis = engine::PadAxis::LeftY;
        e.value = y;
        _input.Add(Next(), e);
    }
    // Wait is also the answer when the scene has no ally rope.
    game::RopeState AllyRope() {
        for (game::RopeHandler* rope : _engine->ActiveScene()->FindComponents<game::RopeHandler>())
            if (rope->Type == game::StateType::Ally) return rope->State;
        return game::RopeState::Wait;
    }
    // Looked up at each call, so no reference is kept across a change of scene. The scene must
    // hold one, as front() of an empty list is undefined.
    game::SteerInput& Steer() { return *_engine->ActiveScene()->FindComponents<game::SteerInput>().front(); }
    framework::SettingsHandler& Settings() {
        return *_engine->ActiveScene()->FindComponents<framework::SettingsHandler>().front();
    }

    // Members are destroyed last to first: the engine goes while the input source it points to and
    // its data directory still exist.
    TempDir _dir;
    engine::ScriptedInput _input;
    std::unique_ptr<engine::Engine> _engine;
};

// Each limit is tried from both sides: 0.25 and 0.35 around the stick's 0.3, then 15 and 20 frames
// (0.25 s and 0.33 s) around the 0.3 s pause.
TEST_F(SteeringTest, AStickPastThreeTenthsTakesTheRopeEndAndThreeTenthsOfASecondWithoutInputLetItGo) {
    Frames(20);
    Stick(-0.25f);
    Frames(10);
    EXPECT_FALSE(Steer().IsSteering()) << "a stick resting a little off its middle takes nothing";
    EXPECT_EQ(AllyRope(), game::RopeState::Wait);
    Stick(-0.35f);
    Frames(10);
    EXPECT_TRUE(Steer().IsSteering());
    EXPECT_EQ(AllyRope(), game::RopeState::Move);
    Stick(0);
    Frames(15);  // a quarter of a second
    EXPECT_TRUE(Steer().IsSteering()) << "a short pause keeps it";
    Frames(5);
    EXPECT_FALSE(Steer().IsSteering());
    EXPECT_EQ(AllyRope(), game::RopeState::Reset) << "let go, it winds back as after a lifted finger";
}

TEST_F(SteeringTest, WhileTheSettingsShowTheArrowsAreThePanelsAndEscapeClosesItBeforeItQuits) {
    Frames(20);
    Key(Key::Tab);  // the settings button, the first in reading order
    Key(Key::Return);
    ASSERT_TRUE(Settings().IsOpen());
    Key(Key::Down);
    EXPECT_FALSE(Steer().IsSteering()) << "the arrow moved the panel's focus, not the rope end";
    EXPECT_EQ(AllyRope(), game::RopeState::Wait);
    // Added by hand because Key would also run the release frame, and KeyPressed has to be read in
    // the frame of the press.
    _input.Add(Next(), InputEvent{Kind::KeyDown, {}, Key::Escape});
    Frames(1);
    EXPECT_FALSE(Settings().IsOpen());
    EXPECT_FALSE(_engine->input().KeyPressed(Key::Escape)) << "taken by the panel: the game does not quit";
    // The release comes first so that the second press is a new one. Two frames end exactly on
    // that press.
    _input.Add(Next(), InputEvent{Kind::KeyUp, {}, Key::Escape});
    _input.Add(Next() + 1, InputEvent{Kind::KeyDown, {}, Key::Escape});
    Frames(2);
    EXPECT_TRUE(_engine->input().KeyPressed(Key::Escape)) << "with no panel open Escape is the quit";
    // Key returns one frame after the release, well within the 0.3 s for which the rope end stays
    // held.
    Key(Key::Left);
    EXPECT_TRUE(Steer().IsSteering()) << "and the arrows are the rope's again";
}

}  // namespace
}  // namespace haul::test
