#pragma once
// An engine on the real content dir (materials, textures, the showcase scene) with a fresh data dir, and
// helpers to look at rendered frames.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "tests/support/temp_dir.h"

namespace haul::test {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    const uint8_t* At(int x, int y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

// Reads a PNG; an empty image when it cannot be read.
Image ReadPng(const std::filesystem::path& file);
// How many pixels lie within `tolerance` (per channel) of the colour "#RRGGBB".
size_t CountNear(const Image& image, const char* hex, int tolerance);

class RenderTest : public ::testing::Test {
protected:
    RenderTest();
    ~RenderTest() override;

    engine::Engine& Eng() { return *_engine; }
    // A new engine in place of the old one, as the fixture made it (same seed, fresh data dir contents kept).
    void RestartEngine();
    // Loads a scene file from the content dir (or a path) and runs the first frame.
    void LoadScene(const std::filesystem::path& file);
    void LoadSceneJson(const std::string& json);
    void RunFrames(int n);
    // Keeps a copy of a screenshot where HAUL_TEST_SCREENSHOTS points, for people to look at.
    void Keep(const std::filesystem::path& file, const std::string& name);

    TempDir _dir;
    engine::LogCapture _log;
    std::unique_ptr<engine::Engine> _engine;
};

}  // namespace haul::test
