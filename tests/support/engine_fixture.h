#pragma once
// An engine with a fresh data dir and a content dir of its own, for tests. Scenes can be written inline.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "tests/support/temp_dir.h"

namespace haul::test {

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    engine::Engine& Eng() { return *_engine; }
    engine::Scene& ActiveScene() { return *_engine->ActiveScene(); }
    // Writes `json` as a scene file under the test content dir, loads it and runs the first frame. A broken
    // file throws its ContentError.
    engine::Scene& LoadSceneJson(const std::string& json, const std::string& name = "test_scene");
    // An empty scene (objects are then created in code), after one frame.
    engine::Scene& EmptyScene();
    void RunFrames(int n);
    // Writes a file below the test content dir.
    void WriteContent(const std::string& relativePath, const std::string& text);
    // Recreates the engine (same data and content dirs), e.g. to check what survived in prefs.
    void RestartEngine();
    // Hook for subclasses to register more component types after each engine is created.
    virtual void RegisterTypes(engine::Engine&) {}

    TempDir _dir;
    engine::LogCapture _log;  // of the current engine

private:
    void MakeEngine();
    std::unique_ptr<engine::Engine> _engine;
};

}  // namespace haul::test
