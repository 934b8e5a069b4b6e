// What the launcher refuses before a first frame, in the words of the main that asked (the command line's
// options, the page's address), and what it puts together for a headless run.

#include <gtest/gtest.h>

#include <string>

#include "app/cli.h"
#include "app/launcher.h"
#include "platform/render/host.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

// Starts the launcher without a window and looks at what it built or why it refused. Headless
// gives the options the tests share, with the data kept in the test's own directory, and each test
// changes only the fields it is about. Start reports failure by its return value and fills in the
// problem text. The engine can be asked for after a refusal too, which is how a test sees that no
// scene was loaded.
app::Options Headless(const TempDir& dir) {
    app::Options o = app::ParseArguments({"--headless"});
    o.contentDir = HAUL_TEST_CONTENT_DIR;
    o.dataDir = (dir / "data").string();
    o.logToStderr = false;
    return o;
}

TEST(LauncherTest, RefusesWhatCannotStartInTheWordsOfItsMain) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string contentDir;
        int scene;
        // Changes the wording only: the same scene 99 is refused as "--scene 99" or as
        // "?scene=99".
        std::string sceneOption;
        std::string problemStart;
    };
    const Case cases[] = {
        {"no content", (dir / "nothing").string(), 0, "--scene ",
         "no game content in " + (dir / "nothing").string()},
        {"the command line's scene", HAUL_TEST_CONTENT_DIR, 99, "--scene ",
         "--scene 99 is not in the build ("},
        {"the page's scene", HAUL_TEST_CONTENT_DIR, 99, "?scene=", "?scene=99 is not in the build ("},
        {"a scene before the first", HAUL_TEST_CONTENT_DIR, -1, "?scene=", "?scene=-1 is not in the build ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::Options options = Headless(dir);
        options.contentDir = c.contentDir;
        options.scene = c.scene;
        app::LaunchSettings settings;
        settings.sceneOption = c.sceneOption;
        app::Launcher launcher(options, settings);
        std::string problem;
        EXPECT_FALSE(launcher.Start(problem));
        // A search backwards from position 0 can match only at the start, so this tests the
        // beginning. The rest of the text, after the bracket, is left open.
        EXPECT_EQ(problem.rfind(c.problemStart, 0), 0u) << problem;
        EXPECT_EQ(launcher.engine().ActiveScene(), nullptr);
    }
}

TEST(LauncherTest, AHeadlessRunDrawsOnlyForAScreenshotAndIsSilent) {
    TempDir dir;
    app::Options plain = Headless(dir);
    app::Launcher launcher(plain);
    std::string problem;
    ASSERT_TRUE(launcher.Start(problem)) << problem;
    // The options name no scene, and the run then begins with the first one of the build.
    EXPECT_EQ(launcher.engine().ActiveSceneIndex(), 0);
    EXPECT_EQ(launcher.host(), nullptr);
    EXPECT_EQ(launcher.sound(), nullptr);
    EXPECT_EQ(launcher.autopilot(), nullptr);

    app::Options shot = Headless(dir);
    shot.screenshotFile = (dir / "shot.png").string();
    shot.autopilot = true;
    app::Launcher drawing(shot);
    // A screenshot needs a drawing host even in a headless run. Where none can be made the rest is
    // skipped, while the checks above have already counted.
    if (!drawing.Start(problem)) GTEST_SKIP() << problem;  // no offscreen GL here
    ASSERT_NE(drawing.host(), nullptr);
    EXPECT_TRUE(drawing.host()->IsOffscreen());
    EXPECT_FALSE(drawing.host()->Drawing()) << "frames before the screenshot's are not drawn";
    EXPECT_EQ(drawing.sound(), nullptr);
    EXPECT_NE(drawing.autopilot(), nullptr);
    // It is not enough that the autopilot exists: the engine must take its input from it.
    EXPECT_EQ(drawing.engine().InputSource(), drawing.autopilot());
}

}  // namespace
}  // namespace haul::test
