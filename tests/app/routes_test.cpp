// Each shipped level can be won and lost: its committed winning script wins it, its losing script loses it,
// played from the level's first frame as `haul --headless --scene N --input F --until finish` plays them; and
// a script in seconds plays the same at any frame rate: the same result and the same crowds at 60, 30, 20
// and 10 frames a second.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/engine/core/log.h"
#include "tests/app/quiet_run.h"
#include "tests/app/shipped_levels.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

namespace fs = std::filesystem;

TEST(RoutesTest, EveryLevelsScriptsWinAndLoseAsNamedWithTheSameCrowdsAtAnyFrameRate) {
    ASSERT_GE(LevelCount(), 10);
    for (int level = 1; level <= LevelsToPlay(); ++level) {
        for (const char* kind : {"win", "lose"}) {
            const fs::path script = fs::path(HAUL_TEST_CONTENT_DIR) / "routes" /
                                    ("level" + std::to_string(level) + "-" + kind + ".json");
            ASSERT_TRUE(fs::exists(script)) << script;
            nlohmann::json smooth;
            for (const char* fps : {"60", "30", "20", "10"}) {
                SCOPED_TRACE("level " + std::to_string(level) + ", " + kind + ", " + fps + " fps");
                TempDir dir;
                std::ostringstream out, err;
                const int code = QuietRun(
                    {"--headless", "--fps", fps, "--scene", std::to_string(level), "--input", script.string(),
                     "--until", "finish", "--report", "-", "--data-dir", (dir / "data").string()},
                    out, err);
                ASSERT_EQ(code, 0) << err.str();
                const nlohmann::json results = nlohmann::json::parse(out.str())["results"];
                ASSERT_EQ(results.size(), 1u) << "the level reached its result";
                EXPECT_EQ(results[0]["result"], kind) << results[0].dump();
                if (smooth.is_null()) smooth = results;
                EXPECT_EQ(results, smooth) << "as at 60 frames a second";
            }
        }
    }
}

}  // namespace
}  // namespace haul::test
