// make-app-icon: draws the game's icon, two leaders of the two sides hauling on one rope over the field, at every
// size desktops and the browser's installed page ask for, and writes content/icons/haul-<size>.png. Each size
// is drawn from the shapes themselves (16 samples a pixel), not scaled down from a large one, so small icons
// stay sharp. The same shapes, written as SVG, are the scalable icon content/icons/haul.svg (also the page's).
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
#include <string>
#include <vector>

namespace {

constexpr std::array<int, 8> kSizes = {16, 32, 48, 64, 128, 192, 256, 512};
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

// The shapes, in units of the icon's side, y pointing down.
constexpr float kInset = 0.02f, kCorner = 0.2f;
constexpr float kAllyAt = 0.24f, kEnemyAt = 0.76f;
constexpr float kHeadY = 0.40f, kHeadRadius = 0.085f;
constexpr float kBodyTop = 0.58f, kBodyBottom = 0.76f, kBodyRadius = 0.10f;
constexpr float kRopeAx = 0.30f, kRopeAy = 0.56f, kRopeCx = 0.5f, kRopeCy = 0.70f, kRopeBx = 0.70f,
                kRopeBy = 0.56f, kRopeRadius = 0.035f;
constexpr float kSkyEnd = 0.7f;  // where the sky's gradient reaches kSky

// Where the field begins at x: it rises a little towards the middle, like the ground seen from the camera.
float GroundTop(float x) {
    return 0.74f - 0.04f * std::cos((x - 0.5f) * 3.14159f);
}

// A leader: a round head over a capsule body, standing at x.
bool InLeader(float x, float y, float at) {
    return Length(x - at, y - kHeadY) <= kHeadRadius ||
           SegmentDistance(x, y, at, kBodyTop, at, kBodyBottom) <= kBodyRadius;
}

// The rope between the leaders' hands, sagging in a quadratic curve.
bool InRope(float x, float y) {
    constexpr float ax = kRopeAx, ay = kRopeAy, cx = kRopeCx, cy = kRopeCy, bx = kRopeBx, by = kRopeBy;
    constexpr int kSegments = 24;
    float px = ax, py = ay;
    for (int i = 1; i <= kSegments; ++i) {
        const float t = static_cast<float>(i) / kSegments, u = 1 - t;
        const float qx = u * u * ax + 2 * u * t * cx + t * t * bx;
        const float qy = u * u * ay + 2 * u * t * cy + t * t * by;
        if (SegmentDistance(x, y, px, py, qx, qy) <= kRopeRadius) return true;
        px = qx;
        py = qy;
    }
    return false;
}

// What one sample point shows, y pointing down; front to back.
Color Sample(float x, float y) {
    if (!InRoundedSquare(x, y, kInset, kCorner)) return kTransparent;
    if (InRope(x, y)) return kRope;
    if (InLeader(x, y, kAllyAt)) return kAlly;
    if (InLeader(x, y, kEnemyAt)) return kEnemy;
    if (y > GroundTop(x)) return kGround;
    const float t = std::clamp(y / kSkyEnd, 0.0f, 1.0f);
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

std::string HexText(Color c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
    return text;
}

std::string Number(float units) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", units * 256.0f);
    std::string s = text;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// The same shapes as Sample, on a 256 x 256 canvas.
std::string Svg() {
    std::string ground = "M" + Number(0) + " " + Number(GroundTop(0));
    constexpr int kSteps = 32;
    for (int i = 1; i <= kSteps; ++i) {
        const float x = static_cast<float>(i) / kSteps;
        ground += " L" + Number(x) + " " + Number(GroundTop(x));
    }
    ground += " L256 256 L0 256 Z";
    auto leader = [](float at, Color color) {
        return "  <circle cx=\"" + Number(at) + "\" cy=\"" + Number(kHeadY) + "\" r=\"" +
               Number(kHeadRadius) + "\" fill=\"" + HexText(color) + "\"/>\n  <line x1=\"" + Number(at) +
               "\" y1=\"" + Number(kBodyTop) + "\" x2=\"" + Number(at) + "\" y2=\"" + Number(kBodyBottom) +
               "\" stroke=\"" + HexText(color) + "\" stroke-width=\"" + Number(2 * kBodyRadius) +
               "\" stroke-linecap=\"round\"/>\n";
    };
    const std::string square = "x=\"" + Number(kInset) + "\" y=\"" + Number(kInset) + "\" width=\"" +
                               Number(1 - 2 * kInset) + "\" height=\"" + Number(1 - 2 * kInset) + "\" rx=\"" +
                               Number(kCorner) + "\"";
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
           "  <title>Haul</title>\n"
           "  <defs>\n"
           "    <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"" +
           Number(kSkyEnd) +
           "\" gradientUnits=\"userSpaceOnUse\">\n"
           "      <stop offset=\"0\" stop-color=\"" +
           HexText(kSkyHigh) + "\"/>\n      <stop offset=\"1\" stop-color=\"" + HexText(kSky) +
           "\"/>\n"
           "    </linearGradient>\n"
           "    <clipPath id=\"square\"><rect " +
           square +
           "/></clipPath>\n"
           "  </defs>\n"
           "  <g clip-path=\"url(#square)\">\n"
           "  <rect width=\"256\" height=\"256\" fill=\"url(#sky)\"/>\n"
           "  <path d=\"" +
           ground + "\" fill=\"" + HexText(kGround) + "\"/>\n" + leader(kAllyAt, kAlly) +
           leader(kEnemyAt, kEnemy) + "  <path d=\"M" + Number(kRopeAx) + " " + Number(kRopeAy) + " Q" +
           Number(kRopeCx) + " " + Number(kRopeCy) + " " + Number(kRopeBx) + " " + Number(kRopeBy) +
           "\" fill=\"none\" stroke=\"" + HexText(kRope) + "\" stroke-width=\"" + Number(2 * kRopeRadius) +
           "\" stroke-linecap=\"round\"/>\n" + "  </g>\n</svg>\n";
}

std::string ReadText(const std::string& file) {
    std::string text;
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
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
    const std::string svgFile = dir + "/haul.svg";
    const std::string svg = Svg();
    if (check) {
        if (ReadText(svgFile) != svg) {
            std::fprintf(stderr, "%s: not what make-app-icon draws; run haul_make_app_icon to redraw it\n",
                         svgFile.c_str());
            status = 1;
        }
    } else if (FILE* f = std::fopen(svgFile.c_str(), "wb")) {
        const bool written = std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
        if (std::fclose(f) != 0 || !written) {
            std::fprintf(stderr, "%s: cannot write\n", svgFile.c_str());
            return 2;
        }
    } else {
        std::fprintf(stderr, "%s: cannot write\n", svgFile.c_str());
        return 2;
    }
    return status;
}
