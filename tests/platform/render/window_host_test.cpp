#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/backend/backend.h"
#include "platform/backend/sdl/window.h"
#include "platform/backend/sdl/x11_query.h"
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
        // SDL returns 1 when the event was queued and 0 when an event filter dropped it.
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

// Where the X server has the window: what the player sees, whatever SDL believes.
render::ScreenRect OnServer(backend::Window& window) {
    return backend::ServerClientRect(window.Sdl(), window.Handle()).value_or(render::ScreenRect{});
}

render::ScreenRect ScreenOf(backend::Window& window) {
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window.Handle())), &bounds);
    return render::ScreenRect{bounds.x, bounds.y, bounds.w, bounds.h};
}

TEST_F(WindowHostTest, F11AndAltEnterSwitchFullscreenBothWays) {
    backend::Window& window = *host->GetWindow();
    ASSERT_FALSE(window.IsFullscreen());
    const render::ScreenRect windowed = OnServer(window);
    PushKey(SDLK_F11);
    EXPECT_TRUE(window.IsFullscreen());
    // Under Xvfb there is no window manager: the window itself must cover the screen, and the picture be
    // drawn for what it covers.
    EXPECT_EQ(OnServer(window), ScreenOf(window));
    EXPECT_EQ(host->PixelHeight(), ScreenOf(window).height);
    EXPECT_EQ(window.Placement(), (render::WindowPlacement{windowed, true})) << "it remembers the window";
    PushKey(SDLK_F11);
    EXPECT_FALSE(window.IsFullscreen());
    EXPECT_EQ(OnServer(window), windowed) << "a second F11 gives the window back";
    EXPECT_EQ(host->PixelHeight(), windowed.height);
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
    // Focus is already back here, so the minimised state is what still holds the pause.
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

// Windows made the way the game makes its first one or brings back the last one, on the real screen.
class WindowPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display to open a window on (./test.sh runs this under Xvfb)";
    }
    // The window once it has been shown and settled.
    render::ScreenRect Open(const backend::WindowOptions& options) {
        surface = backend::MakeWindowSurface(options);
        for (int round = 0; round < 10; ++round) {
            SDL_Delay(10);
            surface->PumpEvents();
        }
        return OnServer(*surface->SdlWindow());
    }
    render::ScreenRect Usable() {
        SDL_Rect usable{};
        SDL_GetDisplayUsableBounds(0, &usable);
        return render::ScreenRect{usable.x, usable.y, usable.w, usable.h};
    }
    std::unique_ptr<render::Surface> surface;
};

TEST_F(WindowPlaceTest, AFirstWindowFitsTheScreenAt916AndASavedOneComesBack) {
    // Preferred far taller than any test screen: it must come down to the screen.
    const render::ScreenRect fitted =
        Open({.width = 3000, .height = 5400, .fitScreen = true, .vsync = false});
    const render::ScreenRect usable = Usable();
    // Without a window manager (./test.sh's Xvfb) there is no frame to leave room for.
    render::WindowBorders frame;
    SDL_GetWindowBordersSize(surface->SdlWindow()->Handle(), &frame.top, &frame.left, &frame.bottom,
                             &frame.right);
    EXPECT_EQ(fitted.height, usable.height - frame.top - frame.bottom);
    EXPECT_EQ(fitted.width, fitted.height * 9 / 16);
    EXPECT_EQ(fitted.y, usable.y + frame.top) << "the title bar on the screen";

    const render::WindowPlacement saved{{40, 30, 270, 480}, false};
    EXPECT_EQ(Open({.placement = saved, .vsync = false}), saved.client);
    EXPECT_EQ(surface->Placement(), saved);

    const render::ScreenRect gone = Open(
        {.placement = render::WindowPlacement{{usable.width + 500, 30, 270, 480}, false}, .vsync = false});
    EXPECT_EQ(gone.width, 270);
    EXPECT_EQ(gone.x, usable.x + (usable.width - 270) / 2) << "off every screen: centred";

    const render::ScreenRect back =
        Open({.placement = render::WindowPlacement{saved.client, true}, .vsync = false});
    EXPECT_TRUE(surface->SdlWindow()->IsFullscreen());
    EXPECT_EQ(back, ScreenOf(*surface->SdlWindow()));
    surface->SdlWindow()->SetFullscreen(false);
    EXPECT_EQ(OnServer(*surface->SdlWindow()), saved.client) << "out of fullscreen to where it was";
}

}  // namespace
}  // namespace haul::test
