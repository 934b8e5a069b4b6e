// validate-content [CONTENT_DIR]: builds every scene of the build and every scene, prefab and asset file under
// content/ without running a frame, and lists every problem with its file and object path. Exit code 0 when
// the content is sound, 2 otherwise.

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/run_hooks.h"
#include "app/runner.h"
#include "framework/di/injected_mono.h"
#include "game/config/general_configs.h"
#include "game/config/tuning_ranges.h"
#include "game/field/gate_look.h"
#include "game/field/gate_pair.h"
#include "game/field/multiplier.h"
#include "game/field/obstacle_mover.h"
#include "platform/engine/components/registry.h"
#include "platform/engine/components/world_text.h"
#include "platform/engine/core/content_error.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/files/file_reader.h"
#include "platform/engine/files/json_reader.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/engine/resources/scene_loader.h"
#include "platform/ui/text.h"

namespace fs = std::filesystem;
using namespace haul;

namespace {

// Gathers the .json files under a directory, subfolders included. A path that is not a directory
// gives an empty list rather than an error, so a content tree without, say, a prefabs folder adds
// no problem here.
std::vector<fs::path> JsonFilesBelow(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    // The error_code overloads keep a filesystem error from throwing; it ends the walk instead. A
    // folder whose own name ends in .json is not listed, but the walk still goes down into it.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && !it->is_directory(ec)) files.push_back(it->path());
    // Directory iteration has no specified order; sorting makes the problems come out in the same
    // order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

// The scene's place in the build list, -1 for a scene outside it.
int BuildIndexOf(engine::Engine& engine, const fs::path& file) {
    const std::vector<std::string>& scenes = engine.BuildScenes();
    std::error_code ec;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (fs::equivalent(engine.Options().contentDir / scenes[i], file, ec)) return static_cast<int>(i);
    return -1;
}

// The tuning record's values and each level's starting crowd within their ranges.
void CheckTuning(const engine::Asset& asset, const fs::path& file, std::vector<std::string>& problems) {
    // Called for every asset that loads; the cast gives null for any other kind of asset, which
    // then passes without a check.
    const auto* tuning = dynamic_cast<const game::GeneralConfigs*>(&asset);
    if (!tuning) return;
    for (const std::string& p : game::TuningProblems(*tuning))
        problems.push_back(file.string() + ": " + p);
}

// Every level of the build can be won and lost: content/routes holds a winning and a losing input script for
// each, and both read as scripts.
void CheckRoutes(const engine::Engine& engine, const fs::path& content, std::vector<std::string>& problems) {
    // Starts at 1 because the scene at index 0 is not counted as a level. A build list of three
    // scenes needs four scripts: level1-win.json, level1-lose.json, level2-win.json and
    // level2-lose.json.
    for (int level = 1; level < static_cast<int>(engine.BuildScenes().size()); ++level) {
        for (const char* kind : {"win", "lose"}) {
            const fs::path script =
                content / "routes" / ("level" + std::to_string(level) + "-" + kind + ".json");
            // The try sits inside both loops, so a bad script costs one entry in the list and the
            // remaining scripts are still read.
            try {
                engine::ScriptBounds bounds;
                // Scripts are read against the default frame limit of a headless run, so the bound
                // here follows app::RunLimits when that changes.
                bounds.lastFrame = app::RunLimits{}.headlessFramesPerLevel;
                engine::ScriptedInput::FromFile(script, bounds);
            } catch (const engine::FileError& e) {
                // An absent file gets a message saying what the level lacks, such as "level 2 has
                // no losing route"; other file errors keep their own text.
                problems.push_back(e.Problem() != engine::FileProblem::Missing
                                       ? std::string(e.what())
                                       : script.string() + ": missing (level " + std::to_string(level) +
                                             " has no " + (kind[0] == 'w' ? "winning" : "losing") +
                                             " route)");
            } catch (const engine::ContentError& e) {
                problems.push_back(e.what());
            }
        }
    }
}

// Every text a scene names by key has a text in the strings file.
void CheckTextKeys(const engine::Engine& engine, const engine::Scene& scene, const fs::path& file,
                   std::vector<std::string>& problems) {
    auto check = [&](const engine::SceneObject& o, const std::string& key) {
        // An empty key means the text names no entry, so it is not looked up.
        if (!key.empty() && !engine.strings().Has(key))
            problems.push_back(file.string() + ": object \"" + o.Path() + "\": text key \"" + key +
                               "\" is not in the strings file");
    };
    // A std::function because the lambda calls itself for the children. The walk starts at the
    // roots and does not test whether an object is active, unlike the checks in CheckScene that go
    // through ForEachActiveObject.
    std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& o) {
        for (const ui::Text* text : o.GetComponents<ui::Text>())
            check(o, text->Key);
        for (const engine::WorldText* text : o.GetComponents<engine::WorldText>())
            check(o, text->Key);
        for (engine::Transform* child : o.transform().Children())
            visit(child->object());
    };
    for (engine::SceneObject* root : scene.Roots())
        visit(*root);
}

// Builds the scene file into a scratch scene and checks what the injection slots of its components expect:
// every In slot of a service type must find a component of exactly that type in the scene, where the slot
// needs one in a scene of this kind.
void CheckScene(engine::Engine& engine, const fs::path& file, std::vector<std::string>& problems) {
    // -1 for a scene file outside the build list; the slot check below treats such a scene like
    // the one at index 0.
    const int buildIndex = BuildIndexOf(engine, file);
    engine::Scene scene(engine, file.stem().string(), buildIndex, file.string());
    // A ContentError thrown while reading or building leaves this function and is recorded by the
    // guard in main, so that scene gets one entry and none of the checks below.
    engine::SceneLoader::Build(scene, engine::ReadJsonFile(file, engine::FileKind::Scene), file.string());
    // Filled in a full pass before any slot is looked at, since the component a slot expects may
    // sit on an object visited later. Components of active objects alone count as present.
    std::vector<engine::TypeId> present;
    scene.ForEachActiveObject([&](engine::SceneObject& o) {
        for (const auto& c : o.Components())
            present.push_back(c->Class().Id());
    });
    // Without a loaded strings file every key would be reported; main reports the absent file once
    // instead.
    if (engine.strings().Loaded()) CheckTextKeys(engine, scene, file, problems);
    scene.ForEachActiveObject([&](engine::SceneObject& o) {
        auto report = [&](const std::vector<std::string>& found) {
            for (const std::string& p : found)
                problems.push_back(file.string() + ": object \"" + o.Path() + "\": " + p);
        };
        for (auto* configs : o.GetComponents<game::Configs>()) {
            report(game::StartCharactersProblems(configs->StartCharacters));
            report(game::LevelTuningProblems(*configs));
        }
        // Gates: their values, and a look written by hand that is not the one the gate shows.
        for (auto* gate : o.GetComponents<game::Multiplier>())
            report(gate->Problems());
        for (auto* look : o.GetComponents<game::GateLook>())
            report(look->Contradictions());
        for (auto* mover : o.GetComponents<game::ObstacleMover>())
            report(mover->Problems());
        for (auto* pair : o.GetComponents<game::GatePair>())
            report(pair->Problems());
        for (auto* injected : o.GetComponents<framework::InjectedMono>()) {
            for (framework::SlotBase* slot : injected->Slots()) {
                if (slot->SlotKind() != framework::SlotBase::Kind::In) continue;
                // A slot needed in levels is skipped at index 0 and -1, and checked from index 1
                // on.
                if (slot->Need() == framework::SlotNeed::InLevels && buildIndex < 1) continue;
                // A slot that carries a type name is looked up by it, the others by their type.
                // The null test must come first, as a string_view cannot be made from a null
                // pointer.
                const engine::ComponentType* type =
                    slot->TypeName() ? engine.components().Find(std::string_view(slot->TypeName()))
                                     : engine.components().Find(slot->Type());
                if (!type) continue;  // the bus and other plain services
                // Compares type ids for equality, so a component of a derived class does not fill
                // a slot for its base.
                if (std::find(present.begin(), present.end(), type->type->Id()) == present.end())
                    problems.push_back(file.string() + ": object \"" + o.Path() +
                                       "\": " + injected->TypeName() + " expects a " + type->name +
                                       " service, and the scene has none");
            }
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    // Empty when no argument is given, which passes the option tests below and leaves the engine's
    // default content directory in place.
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::cout
            << "usage: validate-content [CONTENT_DIR]\n"
               "Builds every scene of the build and every scene, prefab and asset file of CONTENT_DIR\n"
               "(default: the content the game finds) and lists each problem with its file and object.\n"
               "Exit code 0 when the content is sound, 2 otherwise.\n";
        return 0;
    }
    if (argc > 2 || first.starts_with("-")) {
        // With two or more arguments the second is named as the unknown one; otherwise it is the
        // single argument that starts with a dash.
        std::cerr << "validate-content: unknown argument \"" << (argc > 2 ? argv[2] : argv[1])
                  << "\"\ntry 'validate-content --help'\n";
        return 2;
    }
    engine::EngineOptions options;
    // Standard error carries the list of problems, so the engine's log is kept out of it.
    options.logToStderr = false;
    if (argc > 1) options.contentDir = argv[1];
    options.dataDir = fs::temp_directory_path() / "haul-validate-content";
    engine::Engine engine(options);
    // Has to come before anything is loaded: CheckScene looks slot types up in the component
    // registry and passes over those it does not find.
    app::RegisterAllTypes(engine);
    // Read back from the engine rather than from argv, so it also holds the default when no
    // directory was given.
    const fs::path content = engine.Options().contentDir;

    std::vector<std::string> problems;
    // Runs one check and turns a ContentError into an entry in the list, so a broken file does not
    // stop the files after it. Other exception types pass through.
    auto guarded = [&](auto&& check) {
        try {
            check();
        } catch (const engine::ContentError& e) {
            problems.push_back(e.what());
        }
    };
    // Comes first because the checks below read the build's scene list and the strings.
    guarded([&] { engine.LoadBuildSettings(); });
    if (!engine.strings().Loaded())
        problems.push_back((content / "strings.json").string() + ": missing (the texts the player reads)");
    for (const fs::path& file : JsonFilesBelow(content / "assets"))
        guarded([&] {
            // Resources are asked for by file name without folder or extension: assets/a/b.json is
            // loaded as "b". A null result skips the tuning check.
            if (auto asset = engine.resources().Load(file.stem().string()))
                CheckTuning(*asset, file, problems);
        });
    for (const fs::path& file : JsonFilesBelow(content / "prefabs"))
        guarded([&] { engine.resources().Load(file.stem().string()); });
    for (const fs::path& file : JsonFilesBelow(content / "scenes"))
        guarded([&] { CheckScene(engine, file, problems); });
    // The loop above sees the files that exist; this one finds entries of the build list with no
    // file behind them. A path that cannot be queried counts as missing too.
    for (const std::string& scene : engine.BuildScenes())
        if (std::error_code ec; !fs::exists(content / scene, ec))
            problems.push_back(content.string() + "/build.json: missing scene " + scene);
    // Needs no guard, as it catches the errors of each script itself.
    CheckRoutes(engine, content, problems);

    for (const std::string& p : problems)
        std::cerr << p << "\n";
    if (!problems.empty()) {
        std::cerr << problems.size() << " problem(s) in " << content.string() << "\n";
        return 2;
    }
    std::cout << "content is sound: " << content.string() << "\n";
    return 0;
}
