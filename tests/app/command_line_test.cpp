#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

// The built `haul` itself, as a person runs it from a shell: what it prints and its exit code.
class CommandLineTest : public ::testing::Test {
protected:
    struct Result {
        int exitCode = -1;
        std::string out, err;
    };

    // Runs in the test's own temporary folder with a fresh data dir below it. `environment` goes before the
    // program (e.g. "env -u DISPLAY"); "@SRC" in `args` stands for the source tree.
    Result Run(const std::string& environment, std::string args) {
        for (size_t at; (at = args.find("@SRC")) != std::string::npos;)
            args.replace(at, 4, HAUL_SOURCE_DIR);
        const std::string command = "cd '" + dir.Path().string() + "' && " + environment + " '" +
                                    std::string(HAUL_EXECUTABLE) + "' --data-dir data " + args +
                                    " >out 2>err";
        const int status = std::system(command.c_str());
        Result r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadFile(dir / "out");
        r.err = ReadFile(dir / "err");
        return r;
    }

    TempDir dir;
};

TEST_F(CommandLineTest, ExitCodesAndMessages) {
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    const struct {
        const char* name;
        std::string environment;
        const char* args;
        int exitCode;
        const char* out;  // a regex the whole of stdout matches
        const char* err;  // a regex the whole of stderr matches
    } cases[] = {
        {"version", "", "--version", 0, "haul [0-9]+\\.[0-9]+\\.[0-9]+\n", ""},
        {"a value after =", noDisplay, "--headless --frames=5", 0, "", ""},
        {"a value as the next argument", noDisplay, "--headless --frames 5", 0, "", ""},
        {"an offscreen screenshot needs no display", noDisplay,
         "--headless --scene-file=@SRC/content/scenes/showcase.json --screenshot=shot.png --at-frame=2", 0,
         "", ""},
        {"an unknown argument", "", "--teleport", 2, "",
         "haul: unknown argument \"--teleport\"\ntry 'haul --help'\n"},
        {"an unknown argument with a value", "", "--teleport=far", 2, "",
         "haul: unknown argument \"--teleport=far\"\ntry 'haul --help'\n"},
        {"a bad value after =", "", "--frames=none", 2, "",
         "haul: --frames expects a number of at least 1, got \"none\"\ntry 'haul --help'\n"},
        {"an empty value after =", "", "--frames=", 2, "", "haul: --frames expects .*\ntry 'haul --help'\n"},
        {"a value for a switch", "", "--headless=yes", 2, "",
         "haul: --headless takes no value\ntry 'haul --help'\n"},
        {"a missing value", "", "--headless --frames", 2, "",
         "haul: --frames needs a value\ntry 'haul --help'\n"},
        {"a window without a display", noDisplay, "--frames 5", 2, "",
         "haul: cannot open a window: no display to show it on .*\n"},
        // SDL's D-Bus connection outlives it; a sanitizer build's leak checker would add its summary.
        {"a display that does not answer", noDisplay + " DISPLAY=:64999 ASAN_OPTIONS=detect_leaks=0",
         "--frames 5", 2, "", "haul: cannot open a window: the X display \":64999\" does not answer .*\n"},
        {"a content dir without content", "", "--headless --frames 1 --content-dir /nonexistent", 2, "",
         "haul: no game content in /nonexistent .*\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Run(c.environment, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(std::regex_match(r.out, std::regex(c.out))) << "stdout: " << r.out;
        EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << "stderr: " << r.err;
    }
}

TEST_F(CommandLineTest, HelpListsEveryOptionOnStdout) {
    const Result r = Run("", "--help");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    for (const char* option : {"--headless", "--frames", "--content-dir", "--data-dir", "--version", "F11"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST_F(CommandLineTest, TheWindowOpensWhereItClosedLastTime) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display to open a window on (./test.sh runs this under Xvfb)";
    // At exit SDL unloads the window's GL driver, and the leak checker of a sanitizer build can no longer name
    // what the driver kept (the render tests look for leaks of windows with the driver still loaded).
    const std::string window = "ASAN_OPTIONS=detect_leaks=0:intercept_tls_get_addr=0";
    ASSERT_EQ(Run(window, "--frames 3").exitCode, 0);
    const nlohmann::json first = nlohmann::json::parse(ReadFile(dir / "data" / "window.json"));
    EXPECT_NEAR(first["width"].get<double>() * 16 / 9, first["height"].get<double>(), 2.0)
        << first << ": a first window is 9:16";
    EXPECT_EQ(first["fullscreen"], false);

    const std::string placed = R"({"x": 30, "y": 20, "width": 270, "height": 480, "fullscreen": false})";
    WriteFile(dir / "data" / "window.json", placed);
    ASSERT_EQ(Run(window, "--frames 3").exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "data" / "window.json")), nlohmann::json::parse(placed));
}

TEST_F(CommandLineTest, LogLinesCarryTheProgramsName) {
    // A corrupt prefs file is logged as an error (and the game goes on with fresh prefs).
    WriteFile(dir / "data" / "prefs.json", "{not json");
    const Result r = Run("", "--headless --frames 1");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("^haul: error: .*prefs"))) << r.err;
}

}  // namespace
}  // namespace haul::test
