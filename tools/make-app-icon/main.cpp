// make-app-icon: draws the game's icon, two leaders of the two sides hauling on one rope over the field, at every
// size desktops and the browser's installed page ask for, and writes content/icons/haul-<size>.png and the
// same shapes as a picture that scales, content/icons/haul.svg (the page's icon). Each size is drawn from
// the shapes themselves (16 samples a pixel), not scaled down from a large one, so small icons stay sharp.
//
//   haul_make_app_icon [OUTPUT_DIR]          writes the icons (by default into the source tree's content/icons)
//   haul_make_app_icon --check DIR           exit 1, naming the file, when an icon in DIR is not what this draws

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::array<int, 8> kSizes = {16, 32, 48, 64, 128, 256, 192, 512};
constexpr int kSamples = 4;  // per axis and pixel

struct Color {
    float r, g, b, a;
};

constexpr Color Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f};
}

// The game's palette.
constexpr Color kSky = Hex(0xA7C5EB);
constexpr Color kSkyHigh = Hex(0xCFE0F5);
constexpr Color kGround = Hex(0xE8E1D5);
constexpr Color kAlly = Hex(0x2F80ED);
constexpr Color kEnemy = Hex(0xEB5757);
constexpr Color kRope = Hex(0xC9A47E);
constexpr Color kTransparent = {0, 0, 0, 0};

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return Length(px - ax - t * dx, py - ay - t * dy);
}

bool InRoundedSquare(float x, float y, float inset, float radius) {
    const float qx = std::max(std::fabs(x - 0.5f) - (0.5f - inset - radius), 0.0f);
    const float qy = std::max(std::fabs(y - 0.5f) - (0.5f - inset - radius), 0.0f);
    return Length(qx, qy) <= radius;
}

// A leader: a round head over a capsule body, standing at x.
bool InLeader(float x, float y, float at) {
    return Length(x - at, y - 0.40f) <= 0.085f || SegmentDistance(x, y, at, 0.58f, at, 0.76f) <= 0.10f;
}

// The rope between the leaders' hands, sagging in a quadratic curve.
bool InRope(float x, float y) {
    constexpr float ax = 0.30f, ay = 0.56f, cx = 0.5f, cy = 0.70f, bx = 0.70f, by = 0.56f;
    constexpr int kSegments = 24;
    float px = ax, py = ay;
    for (int i = 1; i <= kSegments; ++i) {
        const float t = static_cast<float>(i) / kSegments, u = 1 - t;
        const float qx = u * u * ax + 2 * u * t * cx + t * t * bx;
        const float qy = u * u * ay + 2 * u * t * cy + t * t * by;
        if (SegmentDistance(x, y, px, py, qx, qy) <= 0.035f) return true;
        px = qx;
        py = qy;
    }
    return false;
}

// What one sample point shows, y pointing down; front to back.
Color Sample(float x, float y) {
    if (!InRoundedSquare(x, y, 0.02f, 0.2f)) return kTransparent;
    if (InRope(x, y)) return kRope;
    if (InLeader(x, y, 0.24f)) return kAlly;
    if (InLeader(x, y, 0.76f)) return kEnemy;
    // The field rises a little towards the middle, like the ground seen from the camera: the quadratic
    // curve from (0, 0.74) through the control point (0.5, 0.66) to (1, 0.74).
    if (y > 0.74f - 0.16f * x * (1 - x)) return kGround;
    const float t = std::clamp(y / 0.7f, 0.0f, 1.0f);
    return {kSkyHigh.r + (kSky.r - kSkyHigh.r) * t, kSkyHigh.g + (kSky.g - kSkyHigh.g) * t,
            kSkyHigh.b + (kSky.b - kSkyHigh.b) * t, 1.0f};
}

std::vector<uint8_t> Draw(int size) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Premultiplied sums, so that edges against transparency do not darken.
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (px + (sx + 0.5f) / kSamples) / size;
                    const float y = (py + (sy + 0.5f) / kSamples) / size;
                    const Color c = Sample(x, y);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            uint8_t* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
            const float n = kSamples * kSamples;
            out[0] = static_cast<uint8_t>(std::lround(a > 0 ? 255 * r / a : 0));
            out[1] = static_cast<uint8_t>(std::lround(a > 0 ? 255 * g / a : 0));
            out[2] = static_cast<uint8_t>(std::lround(a > 0 ? 255 * b / a : 0));
            out[3] = static_cast<uint8_t>(std::lround(255 * a / n));
        }
    }
    return rgba;
}

// The shapes of Sample as SVG, in a 100 x 100 box, back to front.
std::string Svg() {
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<title>Haul</title>
<defs>
<clipPath id="icon"><rect x="2" y="2" width="96" height="96" rx="20"/></clipPath>
<linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="70">
<stop offset="0" stop-color="#CFE0F5"/><stop offset="1" stop-color="#A7C5EB"/>
</linearGradient>
</defs>
<g clip-path="url(#icon)">
<rect width="100" height="100" fill="url(#sky)"/>
<path d="M0 74 Q50 66 100 74 V100 H0 Z" fill="#E8E1D5"/>
<g stroke-linecap="round">
<circle cx="76" cy="40" r="8.5" fill="#EB5757"/><path d="M76 58 V76" stroke="#EB5757" stroke-width="20"/>
<circle cx="24" cy="40" r="8.5" fill="#2F80ED"/><path d="M24 58 V76" stroke="#2F80ED" stroke-width="20"/>
<path d="M30 56 Q50 70 70 56" fill="none" stroke="#C9A47E" stroke-width="7"/>
</g>
</g>
</svg>
)svg";
}

std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string FileFor(const std::string& dir, int size) {
    return dir + "/haul-" + std::to_string(size) + ".png";
}

bool Matches(const std::string& file, int size, const std::vector<uint8_t>& expected) {
    int w = 0, h = 0, channels = 0;
    uint8_t* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    const bool same =
        pixels && w == size && h == size && std::memcmp(pixels, expected.data(), expected.size()) == 0;
    stbi_image_free(pixels);
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc > 2 && !check) {
        std::fprintf(stderr, "usage: %s [OUTPUT_DIR] | --check DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = check ? argv[2] : argc == 2 ? argv[1] : HAUL_APP_ICON_OUTPUT;
    int status = 0;
    for (int size : kSizes) {
        const std::vector<uint8_t> image = Draw(size);
        const std::string file = FileFor(dir, size);
        if (check) {
            if (!Matches(file, size, image)) {
                std::fprintf(stderr,
                             "%s: not what make-app-icon draws; run haul_make_app_icon to redraw it\n",
                             file.c_str());
                status = 1;
            }
        } else if (!stbi_write_png(file.c_str(), size, size, 4, image.data(), size * 4)) {
            std::fprintf(stderr, "%s: cannot write\n", file.c_str());
            return 2;
        }
    }
    const std::string svg = dir + "/haul.svg";
    if (check) {
        if (ReadText(svg) != Svg()) {
            std::fprintf(stderr, "%s: not what make-app-icon draws; run haul_make_app_icon to redraw it\n",
                         svg.c_str());
            status = 1;
        }
    } else if (!(std::ofstream(svg, std::ios::binary) << Svg())) {
        std::fprintf(stderr, "%s: cannot write\n", svg.c_str());
        return 2;
    }
    return status;
}
