/*
 * Gives each test an engine of its own, headless and with a fixed seed, over content and data
 * directories inside a temporary one. Inline scenes still go through a real file: the text is
 * written, loaded and run for one frame.
 */
#include "tests/support/engine_fixture.h"

namespace haul::test {

EngineTest::EngineTest() {
    std::filesystem::create_directories(_dir / "content");
    std::filesystem::create_directories(_dir / "data");
    MakeEngine();
}

EngineTest::~EngineTest() {
    // The engine goes before the log capture and the directory it uses.
    _engine.reset();
}

void EngineTest::MakeEngine() {
    engine::EngineOptions options;
    options.headless = true;
    options.contentDir = _dir / "content";
    options.dataDir = _dir / "data";
    options.seed = 1234;
    options.logToStderr = false;
    _engine = std::make_unique<engine::Engine>(options);
    _log.Attach(_engine->log());
    RegisterTypes(*_engine);
}

void EngineTest::RestartEngine() {
    // The old engine must be gone before a new one opens the same directories; MakeEngine's
    // assignment alone would build the new one first.
    _engine.reset();
    MakeEngine();
}

void EngineTest::WriteContent(const std::string& relativePath, const std::string& text) {
    WriteFile(_dir / "content" / relativePath, text);
}

engine::Scene& EngineTest::LoadSceneJson(const std::string& json, const std::string& name) {
    std::string file = "scenes/" + name + ".json";
    WriteContent(file, json);
    _engine->LoadSceneFile(_dir / "content" / file);
    _engine->PerformPendingLoad();  // a broken file throws here; Frame would refuse it and go on
    _engine->Frame();
    return *_engine->ActiveScene();
}

engine::Scene& EngineTest::EmptyScene() {
    return LoadSceneJson(R"({"objects": []})", "empty");
}

void EngineTest::RunFrames(int n) {
    for (int i = 0; i < n; ++i)
        _engine->Frame();
}

}  // namespace haul::test
