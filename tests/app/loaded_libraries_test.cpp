// What the dynamic loader brings into `haul`: a run that shows nothing and plays no sound loads no window,
// sound or GL library (they would cost every such run, and every test that starts the game, their loading
// and relocation); a run that takes a picture offscreen loads EGL and still no window or sound library. The
// loader itself names every library it opens in the run, linked or opened later (LD_DEBUG=files), so the
// check needs no ldd and sees what was opened and let go again too.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/app/child_run.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

namespace fs = std::filesystem;

// The file names of the libraries the loader opened, from its LD_DEBUG=files lines
// ("  1234:\tfile=libm.so.6 [0];  needed by ./haul [0]").
std::set<std::string> LibrariesOpened(const fs::path& dir, const std::string& prefix) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
        std::ifstream lines(entry.path());
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find("file=");
            if (at == std::string::npos) continue;
            const std::string file = line.substr(at + 5, line.find_first_of(" ;", at) - at - 5);
            names.insert(fs::path(file).filename().string());
        }
    }
    return names;
}

bool AnyStartsWith(const std::set<std::string>& names, const std::string& prefix, std::string& which) {
    for (const std::string& name : names)
        if (name.rfind(prefix, 0) == 0) {
            which = name;
            return true;
        }
    return false;
}

TEST(LoadedLibrariesTest, OnlyAPictureLoadsGlAndNoHeadlessRunLoadsAWindowOrSound) {
    const std::vector<std::string> windowAndSound = {"libSDL2", "libasound", "libpulse", "libepoxy"};
    std::vector<std::string> windowSoundAndGl = windowAndSound;
    windowSoundAndGl.insert(windowSoundAndGl.end(),
                            {"libEGL", "libGL", "libX11", "libxcb", "libwayland", "libgbm", "libdrm"});
    const std::string route = std::string(HAUL_SOURCE_DIR) + "/content/routes/level1-win.json";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> loaded;  // prefixes of names that must be among the opened
        std::vector<std::string> absent;  // prefixes no opened name may have
    } cases[] = {
        {"the boot scene, one frame", {"--headless", "--frames", "1"}, {"libc.so"}, windowSoundAndGl},
        {"a level played to its end, its sounds asked for",
         {"--headless", "--scene", "1", "--input", route, "--until", "finish"},
         {"libc.so"},
         windowSoundAndGl},
        {"a picture taken offscreen",
         {"--headless", "--scene", "1", "--screenshot", "@DIR/shot.png", "--at-frame", "2"},
         {"libc.so", "libEGL"},
         windowAndSound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = c.args;
        for (std::string& arg : args)
            if (arg.rfind("@DIR", 0) == 0) arg = dir.Path().string() + arg.substr(4);
        args.insert(args.end(), {"--data-dir", (dir / "data").string()});
        // The loader writes its lines to <prefix>.<pid>.
        const ChildOutcome outcome =
            RunHaul(args, dir.Path(), {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + (dir / "loader").string()});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        const std::set<std::string> opened = LibrariesOpened(dir.Path(), "loader.");
        std::string which;
        for (const std::string& prefix : c.loaded)
            EXPECT_TRUE(AnyStartsWith(opened, prefix, which)) << "no " << prefix << " among what was opened";
        for (const std::string& prefix : c.absent)
            EXPECT_FALSE(AnyStartsWith(opened, prefix, which)) << which << " was opened";
    }
}

}  // namespace
}  // namespace haul::test
