/*
 * Checks that a window's saved rectangle and fullscreen flag come back from disk unchanged, and
 * that a missing or malformed file yields no placement. The fixture pairs a temp directory with a
 * log capture, so a test can tell a silent absence from a reported fault. Where the file lives is
 * tested apart from what it holds.
 */
#include "app/window_memory.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using render::ScreenRect;
using render::WindowPlacement;

class WindowMemoryTest : public ::testing::Test {
protected:
    WindowMemoryTest() { _log.SetStderrEnabled(false); }
    TempDir _dir;
    std::filesystem::path _file = _dir / "window.json";
    engine::Log _log;
    // Binds to _log, so it must stay declared after it.
    engine::LogCapture _capture{_log};
};

TEST_F(WindowMemoryTest, ThePlaceAWindowClosedAtIsReadBackAndABrokenFileOpensANewWindow) {
    std::string problem;
    const WindowPlacement placement{ScreenRect{-1200, 40, 565, 1006}, true};
    ASSERT_TRUE(app::SaveWindowPlacement(_dir / "new" / "window.json", placement, problem)) << problem;
    EXPECT_EQ(app::LoadWindowPlacement(_dir / "new" / "window.json", _log), placement);
    EXPECT_EQ(app::LoadWindowPlacement(_dir / "none.json", _log), std::nullopt);
    EXPECT_EQ(_capture.Count(engine::LogLevel::Warning), 0u) << "no file is no problem";

    // One fault per text: bad syntax, an array at the top, no height, zero width, a fraction, a
    // number beyond a 32-bit int, a string for a number.
    const char* broken[] = {
        "{not json",
        "[1, 2]",
        R"({"x": 1, "y": 2, "width": 300})",
        R"({"x": 1, "y": 2, "width": 0, "height": 500})",
        R"({"x": 1, "y": 2, "width": 300.5, "height": 500})",
        R"({"x": 1e12, "y": 2, "width": 300, "height": 500})",
        R"({"x": "left", "y": 2, "width": 300, "height": 500})",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // Without this, a warning left by the previous text would satisfy the check below.
        _capture.Clear();
        WriteFile(_file, text);
        EXPECT_EQ(app::LoadWindowPlacement(_file, _log), std::nullopt);
        EXPECT_TRUE(_capture.Contains(engine::LogLevel::Warning, _file.string())) << "names the file";
    }
    WriteFile(_file, R"({"x": 1, "y": 2, "width": 300, "height": 500, "fullscreen": "yes"})");
    EXPECT_EQ(app::LoadWindowPlacement(_file, _log), (WindowPlacement{ScreenRect{1, 2, 300, 500}, false}))
        << "a fullscreen flag that is no flag is not fullscreen";
}

TEST_F(WindowMemoryTest, TheFileIsInTheNamedDataDirElseInTheConfigDir) {
    app::Options options;
    options.dataDir = (_dir / "data").string();
    EXPECT_EQ(app::WindowFile(options), _dir / "data" / "window.json");
    options.dataDir.clear();
    // A non-empty variable would take the place of the config directory, so the last check holds
    // only without it.
    const char* haulData = std::getenv("HAUL_DATA_DIR");
    if (haulData && *haulData) GTEST_SKIP() << "HAUL_DATA_DIR is set here";
    EXPECT_EQ(app::WindowFile(options), engine::DefaultConfigDir() / "window.json");
}

}  // namespace
}  // namespace haul::test
