// screenshot.encode_720x1280: making the PNG file of one 720 x 1280 frame of level 1 (the README's picture of
// it, decoded), in memory, against stb_image_write's encoder at its default level on the same pixels.

#include <stb_image.h>
#include <stb_image_write.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/figure.h"
#include "platform/render/png_encoder.h"

namespace haul::bench {
namespace {

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// The frame, or an empty one when the picture cannot be read.
Frame LevelFrame() {
    Frame frame;
    int channels = 0;
    const std::string file = std::string(HAUL_BENCH_DOCS_DIR) + "/level.png";
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load(file.c_str(), &frame.width, &frame.height, &channels, 4), stbi_image_free);
    if (!pixels) return {};
    frame.rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(frame.width) * frame.height * 4);
    return frame;
}

void EncodeFrame(benchmark::State& state) {
    const Frame frame = LevelFrame();
    if (frame.rgba.empty()) {
        state.SkipWithError("docs/level.png cannot be read");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> png = render::EncodePng(frame.width, frame.height, frame.rgba);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
HAUL_FIGURE(EncodeFrame, "screenshot.encode_720x1280", "ms")->Unit(benchmark::kMillisecond);

void EncodeFrameWithStb(benchmark::State& state) {
    const Frame frame = LevelFrame();
    if (frame.rgba.empty()) {
        state.SkipWithError("docs/level.png cannot be read");
        return;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(frame.width) * frame.height * 3);
    std::vector<uint8_t> png;
    size_t bytes = 0;
    for (auto _ : state) {
        // The same work as before: the alpha dropped, then the file made.
        for (size_t i = 0, n = rgb.size() / 3; i < n; ++i)
            for (size_t c = 0; c < 3; ++c)
                rgb[i * 3 + c] = frame.rgba[i * 4 + c];
        png.clear();
        stbi_write_png_to_func(
            [](void* context, void* data, int size) {
                auto* out = static_cast<std::vector<uint8_t>*>(context);
                out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            },
            &png, frame.width, frame.height, 3, rgb.data(), frame.width * 3);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
HAUL_BASELINE(EncodeFrameWithStb, "screenshot.encode_720x1280", "stb_image_write")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace haul::bench
