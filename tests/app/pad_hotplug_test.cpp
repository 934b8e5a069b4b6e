// A game pad plugged in while a level plays in a real window (a virtual one, as SDL makes them): the game
// finds it, its stick takes the rope end, and pulling it out lets go.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/run_hooks.h"
#include "game/rope/rope_handler.h"
#include "game/rope/steer_input.h"
#include "platform/backend/backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"
#include "platform/render/host.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

// Input takes the real path here: SDL's event queue, then the host, then the engine. Members start
// null or at -1 and TearDown checks for that, because it also runs after SetUp has skipped.
class PadHotplugTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display to open a window on (./test.sh runs this under Xvfb)";
        engine::EngineOptions options;
        options.logToStderr = false;
        options.headless = false;
        options.contentDir = HAUL_TEST_CONTENT_DIR;
        options.dataDir = _dir / "data";
        _engine = std::make_unique<engine::Engine>(options);
        app::RegisterAllTypes(*_engine);
        _engine->LoadBuildSettings();
        _host = std::make_unique<render::Host>(
            *_engine, backend::MakeWindowSurface({.width = 180, .height = 320, .vsync = false}),
            render::HostOptions{.msaaSamples = 0});
        _host->SetDrawing(false);
        _engine->LoadScene(1);
        Frames(3);
    }
    // Releases in reverse order of creation: the joystick handle before its virtual device, and
    // the host before the engine it was built on.
    void TearDown() override {
        if (_joystick) SDL_JoystickClose(_joystick);
        if (_device >= 0) SDL_JoystickDetachVirtual(_device);
        _host.reset();
        _engine.reset();
    }
    // Events are pumped before the engine steps, so one pushed beforehand reaches the very next
    // frame. Game time moves by a fixed 1/60 s a frame whatever the delay really takes: Frames(30)
    // is half a second of play.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            SDL_Delay(2);
            _host->PumpEvents();
            _engine->Frame(1.0 / 60);
        }
    }
    // SDL_PushEvent copies the event, so one struct serves for press and release. A frame runs
    // between the two, so the key is down across a step instead of pressed and released within it.
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        Frames(1);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        Frames(1);
    }
    game::SteerInput& Steer() { return *_engine->ActiveScene()->FindComponents<game::SteerInput>().front(); }
    // Wait is also the answer when no ally rope is found, so only a different state proves that
    // there is one.
    game::RopeState AllyRope() {
        for (game::RopeHandler* rope : _engine->ActiveScene()->FindComponents<game::RopeHandler>())
            if (rope->Type == game::StateType::Ally) return rope->State;
        return game::RopeState::Wait;
    }

    TempDir _dir;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<render::Host> _host;
    int _device = -1;
    SDL_Joystick* _joystick = nullptr;
};

TEST_F(PadHotplugTest, APadPluggedInMidLevelSteersTheRopeEndAndLetsGoWhenPulledOut) {
    Key(SDLK_RETURN);  // the level starts
    Frames(20);
    ASSERT_EQ(AllyRope(), game::RopeState::Wait);
    _device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(_device, 0) << SDL_GetError();
    _joystick = SDL_JoystickOpen(_device);
    ASSERT_NE(_joystick, nullptr) << SDL_GetError();
    Frames(3);  // the game opens the pad as it arrives
    // Down, towards the player and the ally leader (SDL's y runs down).
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(_joystick, SDL_CONTROLLER_AXIS_LEFTY, 29000), 0) << SDL_GetError();
    Frames(5);
    // 29000 of SDL's 32767 is about 0.885, and the engine's y runs the other way, so the stick
    // should read near -0.885.
    EXPECT_LT(_engine->input().LeftStick().y, -0.8f);
    EXPECT_TRUE(Steer().IsSteering() || AllyRope() == game::RopeState::Attached);
    EXPECT_NE(AllyRope(), game::RopeState::Wait) << "the stick took the rope end";

    // Handle and index are cleared as they are given up, so TearDown does not release them again;
    // if the detach fails, _device keeps its index and TearDown retries.
    SDL_JoystickClose(_joystick);
    _joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(_device), 0) << SDL_GetError();
    _device = -1;
    Frames(30);
    EXPECT_EQ(_engine->input().LeftStick(), engine::Vec2(0)) << "a pad pulled out lets go of its stick";
    EXPECT_FALSE(Steer().IsSteering());
}

}  // namespace
}  // namespace haul::test
