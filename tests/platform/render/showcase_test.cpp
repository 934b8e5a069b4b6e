#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/backend.h"
#include "platform/backend/offscreen/offscreen_context.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/render/host.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/render/render_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define HAUL_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HAUL_LEAK_CHECKS 1
#endif
#endif
#ifdef HAUL_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace haul::test {
namespace {

// The look of the game at a glance: both sides' colours and the white UI panels are on the screen, and the
// frame is neither blank nor black.
void ExpectShowcaseLook(const Image& image, int width, int height) {
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    const size_t pixels = size_t(width) * height;
    EXPECT_GT(CountNear(image, "#2F80ED", 40), pixels / 2000) << "ally blue";
    EXPECT_GT(CountNear(image, "#EB5757", 40), pixels / 4000) << "enemy red";
    EXPECT_GT(CountNear(image, "#FFFFFF", 6), pixels / 50) << "white panels";
    EXPECT_GT(CountNear(image, "#A7C5EB", 24), pixels / 100) << "sky";
    EXPECT_LT(CountNear(image, "#000000", 20), pixels / 20) << "mostly black";
}

class ShowcaseTest : public RenderTest {
protected:
    Image RenderAndCheck(render::Host& host, const std::string& name) {
        LoadScene("scenes/showcase.json");
        RunFrames(40);
        const auto file = _dir / name;
        std::string error;
        EXPECT_TRUE(host.SaveScreenshot(file, &error)) << error;
        Keep(file, name);
        Image image = ReadPng(file);
        ExpectShowcaseLook(image, host.PixelWidth(), host.PixelHeight());
        EXPECT_EQ(_log.Count(engine::LogLevel::Error), 0u)
            << (_log.Texts(engine::LogLevel::Error).empty() ? "" : _log.Texts(engine::LogLevel::Error)[0]);
        return image;
    }
};

// The showcase needs no GL to load and run, and its button logs its press.
TEST_F(ShowcaseTest, RunsHeadlessAndLogsTheButtonPress) {
    engine::ScriptedInput input;
    Eng().SetInputSource(&input);
    LoadScene("scenes/showcase.json");
    auto* button = Eng().ActiveScene()->FindObject("Canvas/Card/Start Button");
    ASSERT_NE(button, nullptr);
    const engine::Vec2 centre = button->GetComponent<ui::RectTransform>()->ScreenRect().Center();
    input.Tap(3, centre);
    input.Tap(6, engine::Vec2(360, 700));  // the field: no button there
    RunFrames(10);
    EXPECT_EQ(_log.Texts(engine::LogLevel::Info).size(), 1u);
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Info, "showcase: Start pressed"));
    EXPECT_EQ(_log.Count(engine::LogLevel::Error) + _log.Count(engine::LogLevel::Warning), 0u);
    Eng().SetInputSource(nullptr);
}

TEST_F(ShowcaseTest, RendersOffscreenAt720x1280) {
    std::string reason;
    if (!backend::OffscreenContext::Available(&reason)) GTEST_SKIP() << "no offscreen GL context: " << reason;
    render::Host host(Eng(), backend::MakeOffscreenSurface(720, 1280, false));
    EXPECT_EQ(Eng().screen().width, 720);
    EXPECT_EQ(Eng().screen().height, 1280);
    RenderAndCheck(host, "showcase_offscreen.png");
}

// A browser's WebGL 2 is OpenGL ES 3.0: the same renderer on such a context, with the shaders in their ES
// form, draws the same picture as on the desktop's OpenGL 3.3.
TEST_F(ShowcaseTest, RendersTheSameOnAnOpenGlEsContextAsInABrowser) {
    std::string reason;
    if (!backend::OffscreenContext::Available(&reason, backend::OffscreenContext::Api::Es30))
        GTEST_SKIP() << "no offscreen OpenGL ES context: " << reason;
    Image desktop, es;
    {
        render::Host host(Eng(), backend::MakeOffscreenSurface(360, 640, false));
        desktop = RenderAndCheck(host, "showcase_gl33.png");
    }
    RestartEngine();
    {
        render::Host host(Eng(), backend::MakeOffscreenSurface(360, 640, true));
        es = RenderAndCheck(host, "showcase_es30.png");
    }
    ASSERT_EQ(desktop.rgba.size(), es.rgba.size());
    size_t different = 0;
    for (size_t i = 0; i < es.rgba.size(); i += 4)
        different += std::abs(es.rgba[i] - desktop.rgba[i]) > 24 ||
                     std::abs(es.rgba[i + 1] - desktop.rgba[i + 1]) > 24 ||
                     std::abs(es.rgba[i + 2] - desktop.rgba[i + 2]) > 24;
    EXPECT_LT(different, es.rgba.size() / 4 / 200) << "pixels that differ between the two contexts";
}

TEST_F(ShowcaseTest, RendersInAWindow) {
#ifdef HAUL_LEAK_CHECKS
    // The system's X11, GLX and D-Bus libraries that a window brings in keep a few small blocks to the end of
    // the process; the offscreen test checks the renderer itself for leaks.
    __lsan::ScopedDisabler systemLibrariesLeak;
#endif
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run to check the window";
    std::unique_ptr<render::Host> host;
    try {
        host = std::make_unique<render::Host>(
            Eng(), backend::MakeWindowSurface({.width = 720, .height = 1280, .vsync = false}));
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window could be opened on DISPLAY=" << display << ": " << e.what();
    }
    ASSERT_TRUE(host->PumpEvents());
    EXPECT_EQ(Eng().screen().width, host->PixelWidth());
    RenderAndCheck(*host, "showcase_window.png");
}

}  // namespace
}  // namespace haul::test
