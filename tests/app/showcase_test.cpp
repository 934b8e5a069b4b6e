/*
 * Runs the game on the showcase scene and judges it from outside, by the pixels of a screenshot or
 * by the JSON report written to `out`. Each test goes through the fixture's Run, checks the exit
 * code first, and only then reads what the run left behind. Colours are counted against a share of
 * the frame instead of being compared with a stored picture, so small shifts in layout or
 * antialiasing do not fail a test.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/engine/core/log.h"
#include "tests/app/quiet_run.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

const std::string kShowcase = std::string(HAUL_TEST_CONTENT_DIR) + "/scenes/showcase.json";

// Four bytes a pixel, row after row; it stays 0 x 0 with no bytes when loading failed.
struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Pixels within `tolerance` (per channel) of the colour.
    size_t Count(uint8_t r, uint8_t g, uint8_t b, int tolerance = 40) const {
        // Alpha is ignored. With the default tolerance a red of 0x2F (47) takes 7 to 87; an empty
        // picture counts 0.
        size_t n = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            n += std::abs(rgba[i] - r) <= tolerance && std::abs(rgba[i + 1] - g) <= tolerance &&
                 std::abs(rgba[i + 2] - b) <= tolerance;
        return n;
    }
};

// A file that does not load gives an empty Png and no failure here: the callers' size checks
// report it. The last argument asks stb for four channels whatever the file has, which the size of
// the copy relies on.
Png LoadPng(const std::filesystem::path& file) {
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &png.width, &png.height, &channels, 4);
    if (data) {
        png.rgba.assign(data, data + size_t(png.width) * png.height * 4);
        stbi_image_free(data);
    }
    return png;
}

class ShowcaseTest : public ::testing::Test {
protected:
    // Clears both streams first, so that a test parses only the output of its latest run.
    int Run(std::vector<std::string> args) {
        args.insert(args.end(), {"--scene-file", kShowcase, "--data-dir", (dir / "data").string()});
        out.str("");
        err.str("");
        return QuietRun(args, out, err);
    }

    // The frame shows the game's look: both side colours and the white panel, over most of a 720 x 1280 frame.
    void ExpectShowcaseLook(const Png& png) {
        // A failed ASSERT leaves only this helper, not the test that called it. At 921600 pixels
        // the limits below are 4608 blue, 2304 red, 46080 white and 460800 black.
        ASSERT_EQ(png.width, 720);
        ASSERT_EQ(png.height, 1280);
        const size_t total = size_t(png.width) * png.height;
        EXPECT_GT(png.Count(0x2F, 0x80, 0xED), total / 200) << "ally blue";
        EXPECT_GT(png.Count(0xEB, 0x57, 0x57), total / 400) << "enemy red";
        EXPECT_GT(png.Count(0xFF, 0xFF, 0xFF, 6), total / 20) << "the white panel";
        EXPECT_LT(png.Count(0, 0, 0, 10), total / 2) << "not a black frame";
    }

    // GoogleTest builds a new fixture for every test, so no saved data passes from one to the
    // next.
    TempDir dir;
    std::ostringstream out, err;
};

TEST_F(ShowcaseTest, AnOffscreenScreenshotShowsTheSidesAndThePanel) {
    const auto shot = dir / "offscreen.png";
    ASSERT_EQ(
        Run({"--headless", "--screenshot", shot.string(), "--at-frame", "10", "--window-size", "720x1280"}),
        0)
        << err.str();
    ExpectShowcaseLook(LoadPng(shot));
}

TEST_F(ShowcaseTest, AWindowScreenshotShowsTheSidesAndThePanel) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display to open a window on (./test.sh runs this under Xvfb)";
    const auto shot = dir / "window.png";
    ASSERT_EQ(Run({"--screenshot", shot.string(), "--at-frame", "10", "--frames", "12", "--window-size",
                   "720x1280"}),
              0)
        << err.str();
    ExpectShowcaseLook(LoadPng(shot));
}

TEST_F(ShowcaseTest, APausedFrameIsDimmedUnderAPausedPillAndItsClockStands) {
    // Focus goes at frame 4, so frames 1 to 3 advance the clock (0.05 s) while the report still
    // counts all 12. The screenshot at frame 10 falls within the pause.
    WriteFile(dir / "pause.json", R"({"events": [{"frame": 4, "window": "focus-lost"}]})");
    const auto shot = dir / "paused.png";
    ASSERT_EQ(Run({"--headless", "--input", (dir / "pause.json").string(), "--screenshot", shot.string(),
                   "--at-frame", "10", "--frames", "12", "--report", "-"}),
              0)
        << err.str();
    const nlohmann::json report = nlohmann::json::parse(out.str());
    EXPECT_EQ(report["frames"], 12);
    EXPECT_NEAR(report["time"]["simulated"].get<double>(), 3.0 / 60.0, 1e-6) << "three frames ran";
    const Png png = LoadPng(shot);
    ASSERT_EQ(png.width, 720);
    const size_t total = size_t(png.width) * png.height;
    // The tolerance is halved so that dimmed blue is not taken for the full colour.
    EXPECT_LT(png.Count(0x2F, 0x80, 0xED, 20), total / 2000) << "no undimmed ally blue";
    // Row 640, column 250: byte (640 * 720 + 250) * 4 = 1844200. The width check above also stops
    // an empty picture from being indexed here.
    const uint8_t* centre = &png.rgba[(size_t(640) * png.width + 250) * 4];
    EXPECT_GT(centre[0], 240) << "the white pill in the middle, left of its text";
    EXPECT_GT(png.Count(0xFF, 0xFF, 0xFF, 6), total / 100);
}

TEST_F(ShowcaseTest, AScriptedPressOnTheButtonGoesThroughTheEventSystem) {
    // The start button's centre, in pixels from the bottom-left corner.
    WriteFile(dir / "press.json", R"({"events": [{"frame": 5, "pointer": "down", "x": 360, "y": 125},
                                                 {"frame": 6, "pointer": "up", "x": 360, "y": 125},
                                                 {"frame": 8, "pointer": "down", "x": 360, "y": 700},
                                                 {"frame": 9, "pointer": "up", "x": 360, "y": 700}]})");
    ASSERT_EQ(
        Run({"--headless", "--input", (dir / "press.json").string(), "--frames", "12", "--report", "-"}), 0)
        << err.str();
    nlohmann::json report = nlohmann::json::parse(out.str());
    int presses = 0;
    // Each exact match adds one; other messages in the log add nothing.
    for (const auto& m : report["log"]["messages"])
        presses += m["text"] == "showcase: Start pressed";
    EXPECT_EQ(presses, 1) << "the press over the button counts, the one over the field does not";
}

}  // namespace
}  // namespace haul::test
