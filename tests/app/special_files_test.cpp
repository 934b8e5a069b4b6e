// Every file the game opens, replaced in turn by what is no file (a FIFO, a link to /dev/zero, a link to itself,
// a directory) or reached by a name of 300 characters: the run ends with the file and the problem named, and
// stays small. The built game runs as a process of its own, killed after ten seconds should it hang.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/child_run.h"
#include "tests/support/sanitizers.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

namespace fs = std::filesystem;

// A fault put where a file goes: one of the special files, or a name no file system takes.
enum class Fault { Fifo, DeviceLink, LinkLoop, Directory, OverlongName };

const char* FaultName(Fault f) {
    return f == Fault::OverlongName ? "OverlongName" : SpecialFileName(static_cast<SpecialFile>(f));
}

// What the message says for the fault (a link in the data dir is refused as a link: it is not followed).
const char* FaultWords(Fault f) {
    switch (f) {
        case Fault::Fifo:
            return "FIFO";
        case Fault::DeviceLink:
            return "character device|symbolic link";
        case Fault::LinkLoop:
            return "symbolic link";
        case Fault::Directory:
            return "directory";
        case Fault::OverlongName:
            return "too long";
    }
    return "";
}

// One file the game opens, and a run that opens it. In `args`, "@" stands for the run's folder and "@C" for
// the content the run plays (its own copy when the file is part of it).
struct Target {
    const char* name;
    const char* file;  // relative to the run's folder: data/..., content/... (a copy), or the run's own files
    const char* args;
    int exitCode;       // of the run with the file broken
    bool named = true;  // the message names the file and the problem (the SDK log and the lock say nothing)
    // The run's arguments with a name of 300 characters where the file's or its folder's name goes, after
    // whatever edit puts it there; none where no name of the file comes from outside.
    std::function<std::string(const fs::path& run, const std::string& overlong)> overlong;
    bool window = false;  // sounds are read only where they are heard
};

// Replaces the first `from` of a file of the run with `to`.
void Edit(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadFile(file);
    const size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error(from + " is not in " + file.string());
    WriteFile(file, text.replace(at, from.size(), to));
}

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"Prefs", "data/prefs.json", "--headless --frames 2", 0, true,
         [](const fs::path& run, const std::string& n) {
             return "--headless --frames 2 --data-dir " + (run / n).string();
         }},
        {"SdkLog", "data/sdk-calls.jsonl", "--headless --scene 1 --frames 2", 0, false, {}},
        {"Lock", "data/haul.lock", "--headless --frames 2", 0, false, {}},
        {"BuildSettings", "content/build.json", "--headless --frames 2", 2, true,
         [](const fs::path& run, const std::string& n) {
             return "--headless --frames 2 --content-dir " + (run / n).string();
         }},
        {"Scene", "content/scenes/level1.json", "--headless --scene 1 --frames 2", 2, true,
         [](const fs::path& run, const std::string& n) {
             Edit(run / "content/build.json", "scenes/level1.json", "scenes/" + n + ".json");
             return std::string("--headless --scene 1 --frames 2");
         }},
        {"Prefab", "content/prefabs/Level.json", "--headless --scene 1 --frames 2", 2, true,
         [](const fs::path& run, const std::string& n) {
             Edit(run / "content/scenes/level1.json", "\"prefab\": \"Level\"", "\"prefab\": \"" + n + "\"");
             return std::string("--headless --scene 1 --frames 2");
         }},
        {"Asset", "content/assets/GeneralConfigs.json", "--headless --scene 1 --frames 2", 2, true,
         [](const fs::path& run, const std::string& n) {
             Edit(run / "content/prefabs/Level.json", "asset:GeneralConfigs", "asset:" + n);
             return std::string("--headless --scene 1 --frames 2");
         }},
        {"Texture", "content/textures/IconRing.png", "--headless --scene 1 --frames 2", 2, true,
         [](const fs::path& run, const std::string& n) {
             Edit(run / "content/prefabs/LevelUI.json", "asset:IconRing", "asset:" + n);
             return std::string("--headless --scene 1 --frames 2");
         }},
        // Texts are drawn with the first font found; one that does not read is named and the next is used.
        {"Font",
         "content/fonts/DejaVuSans.ttf",
         "--headless --scene-file @C/scenes/showcase.json --screenshot @/shot.png --at-frame 2",
         0,
         true,
         {}},
        // The start tap plays the button's sound.
        {"Sound",
         "content/sounds/button.wav",
         "--scene 1 --input " HAUL_TEST_FIXTURES_DIR "/tap_frame5.json --frames 6",
         0,
         true,
         {},
         true},
        {"InputScript", "input.json", "--headless --scene 1 --input @/input.json", 2, true,
         [](const fs::path& run, const std::string& n) {
             return "--headless --scene 1 --input " + (run / n).string();
         }},
        {"Route", "routes/level1-win.json", "--headless --scene 1 --autopilot --route-dir @/routes", 2, true,
         [](const fs::path& run, const std::string& n) {
             return "--headless --scene 1 --autopilot --route-dir " + (run / n).string();
         }},
        {"SceneFile", "scene.json", "--headless --scene-file @/scene.json --frames 2", 2, true,
         [](const fs::path& run, const std::string& n) {
             return "--headless --frames 2 --scene-file " + (run / n).string();
         }},
        {"Report", "report.json", "--headless --frames 2 --report @/report.json", 2, true,
         [](const fs::path& run, const std::string& n) {
             return "--headless --frames 2 --report " + (run / n).string();
         }},
        {"RecordedInput", "recorded.json",
         "--headless --scene 1 --autopilot --frames 2 --record-input @/recorded.json", 2, true,
         [](const fs::path& run, const std::string& n) {
             return "--headless --scene 1 --autopilot --frames 2 --record-input " + (run / n).string();
         }},
        {"Screenshot", "shot.png",
         "--headless --scene-file @C/scenes/showcase.json --screenshot @/shot.png --at-frame 2", 2, true,
         [](const fs::path& run, const std::string& n) {
             return "--headless --scene-file " + std::string(HAUL_TEST_CONTENT_DIR) +
                    "/scenes/showcase.json --at-frame 2 --screenshot " + (run / n).string();
         }},
    };
    return targets;
}

std::vector<std::string> Split(const std::string& args, const fs::path& run, const fs::path& content) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < args.size()) {
        size_t end = args.find(' ', at);
        if (end == std::string::npos) end = args.size();
        std::string word = args.substr(at, end - at);
        if (word.starts_with("@C"))
            word = content.string() + word.substr(2);
        else if (word.starts_with("@"))
            word = run.string() + word.substr(1);
        if (!word.empty()) out.push_back(word);
        at = end + 1;
    }
    return out;
}

struct Case {
    const Target* target;
    Fault fault;
};

class SpecialFilesTest : public ::testing::TestWithParam<Case> {};

TEST_P(SpecialFilesTest, TheRunEndsNamingTheFileAndStaysSmall) {
    const Target& target = *GetParam().target;
    const Fault fault = GetParam().fault;
    if (target.window && !std::getenv("DISPLAY")) GTEST_SKIP() << "no display for a window";
    TempDir run;
    const bool ownContent = std::string(target.file).starts_with("content/");
    const fs::path content = ownContent ? run / "content" : fs::path(HAUL_TEST_CONTENT_DIR);
    if (ownContent) fs::copy(HAUL_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
    // The route folder holds every level's route; the input script and the scene are whole files.
    fs::create_directories(run / "routes");
    fs::create_directories(run / "data");
    std::string args = target.args;
    if (fault == Fault::OverlongName) {
        args = target.overlong(run.Path(), OverlongName());
    } else {
        PlantSpecialFile(run / target.file, static_cast<SpecialFile>(fault));
    }
    std::vector<std::string> argv = Split(args, run.Path(), content);
    for (const auto& [option, value] :
         {std::pair{"--content-dir", content}, std::pair{"--data-dir", run / "data"}})
        if (std::find(argv.begin(), argv.end(), option) == argv.end())
            argv.insert(argv.end(), {option, value.string()});
    // A window plays into SDL's dummy sound device, on any machine; under the sanitizers the GL driver's own
    // leaks, from a module unloaded before the leak check looks, are not the game's.
    std::vector<std::string> environment;
    if (target.window) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment = {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=" + std::string(asan ? asan : "") +
                                                    (asan && *asan ? ":" : "") + "detect_leaks=0"};
    }

    const ChildOutcome outcome = RunHaul(argv, run.Path(), environment);
    ASSERT_FALSE(outcome.killed) << "hung on " << target.file;
    EXPECT_EQ(outcome.signal, 0) << outcome.err;
    EXPECT_EQ(outcome.exitCode, fault == Fault::OverlongName && target.exitCode == 0 ? 2 : target.exitCode)
        << outcome.err;
    if (target.named || fault == Fault::OverlongName) {
        const std::string named =
            fault == Fault::OverlongName ? "nnnnnnnn" : fs::path(target.file).filename().string();
        EXPECT_NE(outcome.err.find(named), std::string::npos) << outcome.err;
        EXPECT_TRUE(std::regex_search(outcome.err, std::regex(FaultWords(fault)))) << outcome.err;
    }
#ifndef HAUL_SANITIZED
    EXPECT_LT(outcome.peakMemoryKb, 200 * 1024);
#endif
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Target& t : Targets()) {
        for (Fault f :
             {Fault::Fifo, Fault::DeviceLink, Fault::LinkLoop, Fault::Directory, Fault::OverlongName}) {
            if (f == Fault::OverlongName && !t.overlong) continue;
#ifdef HAUL_SANITIZED
            // Under the sanitizers, the FIFO of every file and each fault of a route (each run takes seconds).
            if (f != Fault::Fifo && std::string(t.name) != "Route") continue;
#endif
            cases.push_back({&t, f});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFileTheGameOpens, SpecialFilesTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.target->name) + "_" + FaultName(info.param.fault);
                         });

}  // namespace
}  // namespace haul::test
