// make-splats: draws the atlas of paint splats, 4 x 4 cells of blobby splash shapes, white with the shape in
// alpha, and writes it as a PNG (by default content/textures/splats.png).
//
//   haul_make_splats [OUTPUT.png]
//
// The shapes come from a fixed seed and a generator whose output the C++ standard pins down (std::mt19937,
// read without the library-specific distributions), so every build draws the same atlas.

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 4;
constexpr int kRows = 4;
constexpr int kCell = 128;
constexpr int kWidth = kColumns * kCell;
constexpr int kHeight = kRows * kCell;
constexpr int kSamples = 4;  // per axis and pixel, for smooth edges
constexpr uint32_t kSeed = 0x5B1A7u;
// Nothing of a shape reaches past this radius (cell half-size = 1): cells never bleed into their neighbours.
constexpr float kReach = 0.92f;
constexpr float kThreshold = 0.25f;  // iso-level of the blob field; one ball alone is drawn 0.707 x its reach

class Generator {
public:
    explicit Generator(uint32_t seed) : _engine(seed) {}
    float Uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(_engine() >> 8) * (1.0f / 16777216.0f);
    }
    int Whole(int lo, int hi) {  // [lo, hi]
        return lo + static_cast<int>(_engine() % static_cast<uint32_t>(hi - lo + 1));
    }

private:
    std::mt19937 _engine;
};

struct Ball {
    float x, y, reach;
};

// A splash: a lumpy core of overlapping balls, streaks of shrinking balls thrown outwards, loose droplets.
std::vector<Ball> MakeSplash(Generator& g) {
    std::vector<Ball> balls;
    const int core = g.Whole(5, 8);
    for (int i = 0; i < core; ++i) {
        const float a = g.Uniform(0, 6.2831853f), d = g.Uniform(0.0f, 0.22f);
        balls.push_back({d * std::cos(a), d * std::sin(a), g.Uniform(0.28f, 0.42f)});
    }
    const int streaks = g.Whole(2, 4);
    for (int s = 0; s < streaks; ++s) {
        const float a = g.Uniform(0, 6.2831853f);
        float d = g.Uniform(0.35f, 0.45f), reach = g.Uniform(0.12f, 0.17f);
        const int links = g.Whole(2, 4);
        for (int k = 0; k < links && d + reach <= kReach; ++k) {
            balls.push_back({d * std::cos(a), d * std::sin(a), reach});
            d += reach * 0.9f;
            reach *= 0.8f;
        }
    }
    const int drops = g.Whole(3, 7);
    for (int i = 0; i < drops; ++i) {
        const float reach = g.Uniform(0.05f, 0.11f);
        const float a = g.Uniform(0, 6.2831853f), d = g.Uniform(0.55f, kReach - reach);
        balls.push_back({d * std::cos(a), d * std::sin(a), reach});
    }
    return balls;
}

// Compact blob field: each ball adds (1 - d^2 / reach^2)^2 inside its reach and nothing outside it.
float Field(const std::vector<Ball>& balls, float x, float y) {
    float sum = 0;
    for (const Ball& b : balls) {
        const float d2 = ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / (b.reach * b.reach);
        if (d2 < 1) sum += (1 - d2) * (1 - d2);
    }
    return sum;
}

void DrawCell(std::vector<uint8_t>& image, int column, int row, const std::vector<Ball>& balls) {
    for (int py = 0; py < kCell; ++py) {
        for (int px = 0; px < kCell; ++px) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = ((px + (sx + 0.5f) / kSamples) / kCell) * 2 - 1;
                    const float y = ((py + (sy + 0.5f) / kSamples) / kCell) * 2 - 1;
                    if (Field(balls, x, y) >= kThreshold) ++inside;
                }
            const size_t at = (size_t(row * kCell + py) * kWidth + size_t(column * kCell + px)) * 4;
            image[at + 0] = image[at + 1] = image[at + 2] = 255;
            image[at + 3] =
                static_cast<uint8_t>((inside * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [OUTPUT.png]\n", argv[0]);
        return 2;
    }
    const std::string output = argc == 2 ? argv[1] : HAUL_SPLATS_OUTPUT;
    std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4, 0);
    Generator g(kSeed);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            DrawCell(image, column, row, MakeSplash(g));
    if (!stbi_write_png(output.c_str(), kWidth, kHeight, 4, image.data(), kWidth * 4)) {
        std::fprintf(stderr, "%s: cannot write the splat atlas\n", output.c_str());
        return 1;
    }
    std::printf("%s: %d x %d splat atlas, %d x %d cells\n", output.c_str(), kWidth, kHeight, kColumns, kRows);
    return 0;
}
