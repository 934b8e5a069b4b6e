#pragma once
// The engine the content and input fuzzers load into: the game's own types over a scratch copy of content/
// (so that a fuzzed file can sit beside the real ones it names), a scratch data dir, no log on stderr. One per
// fuzzing process, made at the first input.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/run_hooks.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"

namespace haul::fuzz {

class FuzzEngine {
public:
    // Never destroyed: engine state the statics of other files hold must not outlive them at exit.
    static FuzzEngine& Get() {
        static FuzzEngine* instance = new FuzzEngine;
        return *instance;
    }

    engine::Engine& Engine() { return *_engine; }
    const std::filesystem::path& ContentDir() const { return _content; }

private:
    FuzzEngine() {
        std::string pattern = (std::filesystem::temp_directory_path() / "haul-fuzz.XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        _root = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path() / "haul-fuzz";
        _content = _root / "content";
        std::filesystem::copy(HAUL_FUZZ_CONTENT_DIR, _content, std::filesystem::copy_options::recursive);
        engine::EngineOptions options;
        options.headless = true;
        options.contentDir = _content;
        options.dataDir = _root / "data";
        options.seed = 1;
        options.logToStderr = false;
        _engine = std::make_unique<engine::Engine>(options);
        app::RegisterAllTypes(*_engine);
        _engine->LoadBuildSettings();
        static std::filesystem::path root = _root;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        });
    }

    std::filesystem::path _root, _content;
    std::unique_ptr<engine::Engine> _engine;
};

}  // namespace haul::fuzz
