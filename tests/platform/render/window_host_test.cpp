#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/backend.h"
#include "platform/backend/sdl/window.h"
#include "platform/render/host.h"
#include "tests/platform/render/render_fixture.h"

namespace haul::test {
namespace {

// A real window (under Xvfb in ./test.sh) fed with the events a desktop sends it.
class WindowHostTest : public RenderTest {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display to open a window on (./test.sh runs this under Xvfb)";
        host =
            std::make_unique<render::Host>(Eng(), backend::MakeWindowSurface({.width = 180, .height = 320}));
        LoadScene("scenes/showcase.json");
        // What the X server says about the new window (mapped, focused) first, until it has been quiet a while.
        for (int quiet = 0, round = 0; quiet < 3 && round < 40; ++round) {
            SDL_Delay(25);
            SDL_PumpEvents();
            quiet =
                SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ? 0 : quiet + 1;
            host->PumpEvents();
        }
    }
    void TearDown() override { host.reset(); }

    void Push(SDL_Event event) {
        if (event.type == SDL_WINDOWEVENT)
            event.window.windowID = SDL_GetWindowID(host->GetWindow()->Handle());
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        ASSERT_TRUE(host->PumpEvents());
    }
    void PushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        Push(e);
    }
    void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        Push(e);
        e.type = SDL_KEYUP;
        Push(e);
    }
    bool PausedAfterAFrame() {
        Eng().Frame(1.0 / 60);
        return Eng().IsPaused();
    }

    std::unique_ptr<render::Host> host;
};

TEST_F(WindowHostTest, F11AndAltEnterSwitchFullscreenBothWays) {
    backend::Window& window = *host->GetWindow();
    ASSERT_FALSE(window.IsFullscreen());
    PushKey(SDLK_F11);
    EXPECT_TRUE(window.IsFullscreen());
    PushKey(SDLK_F11);
    EXPECT_FALSE(window.IsFullscreen());
    PushKey(SDLK_RETURN, KMOD_LALT);
    EXPECT_TRUE(window.IsFullscreen());
    PushKey(SDLK_RETURN, KMOD_RALT);
    EXPECT_FALSE(window.IsFullscreen());
    PushKey(SDLK_RETURN);
    EXPECT_FALSE(window.IsFullscreen()) << "Enter alone is the game's";
}

TEST_F(WindowHostTest, LosingTheFocusOrMinimisingPausesAndComingBackResumes) {
    EXPECT_FALSE(PausedAfterAFrame());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(PausedAfterAFrame());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(PausedAfterAFrame());

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(PausedAfterAFrame());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(PausedAfterAFrame()) << "still minimised";
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(PausedAfterAFrame());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(PausedAfterAFrame());
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    Push(click);
    EXPECT_FALSE(PausedAfterAFrame()) << "a click into the window is the player back";
}

}  // namespace
}  // namespace haul::test
