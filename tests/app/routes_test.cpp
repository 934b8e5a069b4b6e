// Each shipped level can be won and lost: its committed winning script wins it, its losing script loses it,
// played from the level's first frame as `haul --headless --scene N --input F --until finish` plays them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/engine/core/log.h"
#include "tests/app/quiet_run.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

namespace fs = std::filesystem;

int LevelCount() {
    std::ifstream file(fs::path(HAUL_TEST_CONTENT_DIR) / "build.json");
    return static_cast<int>(nlohmann::json::parse(file)["scenes"].size()) - 1;
}

TEST(RoutesTest, EveryLevelsWinningScriptWinsItAndItsLosingScriptLosesIt) {
    const int levels = LevelCount();
    ASSERT_GE(levels, 10);
    for (int level = 1; level <= levels; ++level) {
        for (const char* kind : {"win", "lose"}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", " + kind);
            const fs::path script = fs::path(HAUL_TEST_CONTENT_DIR) / "routes" /
                                    ("level" + std::to_string(level) + "-" + kind + ".json");
            ASSERT_TRUE(fs::exists(script)) << script;
            TempDir dir;
            std::ostringstream out, err;
            const int code =
                QuietRun({"--headless", "--scene", std::to_string(level), "--input", script.string(),
                          "--until", "finish", "--report", "-", "--data-dir", (dir / "data").string()},
                         out, err);
            ASSERT_EQ(code, 0) << err.str();
            const nlohmann::json report = nlohmann::json::parse(out.str());
            ASSERT_EQ(report["results"].size(), 1u) << "the level reached its result";
            EXPECT_EQ(report["result"], kind) << report["results"][0].dump();
        }
    }
}

}  // namespace
}  // namespace haul::test
