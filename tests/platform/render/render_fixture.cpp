/*
 * Builds the engine that the render tests run on and reads their pictures back. RestartEngine does
 * the setup for the constructor and can be called again in the middle of a test; scenes then go in
 * through LoadScene, which also runs one frame.
 */
#include "tests/platform/render/render_fixture.h"

#include <stb_image.h>

#include <cstdlib>
#include <fstream>

#include "platform/render/render_types.h"
#include "platform/ui/ui_types.h"

namespace haul::test {

Image ReadPng(const std::filesystem::path& file) {
    Image image;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, so the buffer is width *
    // height * 4 bytes.
    unsigned char* data = stbi_load(file.string().c_str(), &image.width, &image.height, &channels, 4);
    if (!data) return Image{};
    image.rgba.assign(data, data + size_t(image.width) * image.height * 4);
    stbi_image_free(data);
    return image;
}

size_t CountNear(const Image& image, const char* hex, int tolerance) {
    unsigned r = 0, g = 0, b = 0;
    // Skips the leading '#': "#2F80ED" gives 47, 128 and 237. Alpha plays no part in the
    // comparison.
    std::sscanf(hex + 1, "%02x%02x%02x", &r, &g, &b);
    size_t n = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        if (std::abs(image.rgba[i] - int(r)) <= tolerance &&
            std::abs(image.rgba[i + 1] - int(g)) <= tolerance &&
            std::abs(image.rgba[i + 2] - int(b)) <= tolerance)
            ++n;
    }
    return n;
}

RenderTest::RenderTest() {
    RestartEngine();
}

void RenderTest::RestartEngine() {
    _log.Detach();
    // Assigning the new engine directly would construct it while the old one still existed, with
    // both on the same data dir.
    _engine.reset();  // the old one goes before the new one comes
    engine::EngineOptions options;
    options.logToStderr = false;
    options.headless = true;
    options.contentDir = HAUL_TEST_CONTENT_DIR;
    options.dataDir = _dir / "data";
    options.seed = 99;
    _engine = std::make_unique<engine::Engine>(options);
    _log.Attach(_engine->log());
    // Scene files name component types, so these must be registered before a scene that uses them
    // is loaded.
    ui::RegisterUiTypes(_engine->components());
    render::RegisterRenderTypes(_engine->components());
}

RenderTest::~RenderTest() {
    _engine.reset();
}

void RenderTest::LoadScene(const std::filesystem::path& file) {
    _engine->LoadSceneFile(file.is_absolute() ? file : _engine->Options().contentDir / file);
    _engine->Frame();
}

void RenderTest::LoadSceneJson(const std::string& json) {
    const auto file = _dir / "scene.json";
    // Each call overwrites the same file.
    WriteFile(file, json);
    LoadScene(file);
}

void RenderTest::RunFrames(int n) {
    for (int i = 0; i < n; ++i)
        _engine->Frame();
}

void RenderTest::Keep(const std::filesystem::path& file, const std::string& name) {
    const char* dir = std::getenv("HAUL_TEST_SCREENSHOTS");
    if (!dir || !*dir) return;
    // Errors go into ec and are ignored, so a failed copy does not fail the test.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::copy_file(file, std::filesystem::path(dir) / name,
                               std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace haul::test
