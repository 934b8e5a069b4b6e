// make-icons: draws the UI's small pictures and writes them as PNGs (by default into content/textures):
//
//   IconHand.png   the tutorial's pointing hand: a white glove with a dark outline and a blue cuff, the tip of
//                  the index finger at kHandTip (pixels from the bottom-left)
//   IconRing.png   the ring that swells under the hand on a press: white with a thin dark edge
//   IconCoin.png   the money coin: a gold face with a darker rim and a star
//   GateStripes.png  the pattern of a gate that takes followers away: white with grey diagonal bands, four
//                  across its width, multiplied into the gate's colour (so the bands read light and dark
//                  whatever that colour is, to every eye)
//
//   haul_make_icons [OUTPUT_DIR]
//
// Every shape is a signed distance (negative inside) of circles, capsules, rounded boxes and a star, painted
// back to front with 4 x 4 samples a pixel, so the edges come out smooth and every build draws the same
// pictures.

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSamples = 4;  // per axis and pixel

struct Rgba {
    float r, g, b, a;
};

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kInk{0.17f, 0.17f, 0.19f, 1};
constexpr Rgba kBlue{0.184f, 0.502f, 0.929f, 1};  // the ally blue
constexpr Rgba kGold{0.949f, 0.788f, 0.298f, 1};  // the money gold
constexpr Rgba kRim{0.851f, 0.639f, 0.165f, 1};
constexpr Rgba kStar{0.98f, 0.886f, 0.561f, 1};
constexpr Rgba kBand{0.42f, 0.42f, 0.42f, 1};  // a gate stripe's share of the gate's colour

struct Vec {
    float x, y;
};

float Length(Vec v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float Circle(Vec p, Vec c, float r) {
    return Length({p.x - c.x, p.y - c.y}) - r;
}

float Capsule(Vec p, Vec a, Vec b, float r) {
    const Vec pa{p.x - a.x, p.y - a.y}, ba{b.x - a.x, b.y - a.y};
    const float t = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
    return Length({pa.x - ba.x * t, pa.y - ba.y * t}) - r;
}

float RoundedBox(Vec p, Vec c, Vec half, float r) {
    const Vec q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    return Length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)}) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A five-pointed star around c, points up: inside when the point is inside the star polygon (the sign is all
// the painter needs; the supersampling smooths the edge).
float Star(Vec p, Vec c, float outer, float inner) {
    std::array<Vec, 10> v;
    for (int i = 0; i < 10; ++i) {
        const float angle = 1.5707963f + static_cast<float>(i) * 0.62831853f;
        const float r = i % 2 == 0 ? outer : inner;
        v[i] = {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
    }
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -1.0f : 1.0f;
}

// One shape of a picture: its distance, its fill and an outline of `outline` pixels inside its edge.
struct Shape {
    std::function<float(Vec)> distance;
    Rgba fill;
    float outline = 0;
    Rgba line = kInk;
};

class Picture {
public:
    Picture(int width, int height) : _width(width), _height(height), _pixels(size_t(width) * height * 4, 0) {}

    // Paints the shapes back to front; coordinates are pixels from the bottom-left.
    void Paint(const std::vector<Shape>& shapes) {
        for (int py = 0; py < _height; ++py)
            for (int px = 0; px < _width; ++px) {
                Rgba sum{0, 0, 0, 0};
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const Vec p{px + (sx + 0.5f) / kSamples, py + (sy + 0.5f) / kSamples};
                        Rgba c{0, 0, 0, 0};
                        for (const Shape& s : shapes) {
                            const float d = s.distance(p);
                            if (d < 0) c = d > -s.outline ? s.line : s.fill;
                        }
                        // Premultiplied, so the transparent samples do not darken the edge.
                        sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                    }
                const size_t at = (size_t(_height - 1 - py) * _width + px) * 4;  // PNG rows run top down
                const float a = sum.a / (kSamples * kSamples);
                auto channel = [&](float premultiplied) {
                    return static_cast<uint8_t>(std::lround(sum.a > 0 ? premultiplied / sum.a * 255 : 0));
                };
                _pixels[at + 0] = channel(sum.r);
                _pixels[at + 1] = channel(sum.g);
                _pixels[at + 2] = channel(sum.b);
                _pixels[at + 3] = static_cast<uint8_t>(std::lround(a * 255));
            }
    }

    bool Write(const std::string& file) const {
        return stbi_write_png(file.c_str(), _width, _height, 4, _pixels.data(), _width * 4) != 0;
    }

private:
    int _width, _height;
    std::vector<uint8_t> _pixels;
};

// The tip of the index finger in IconHand.png, pixels from the bottom-left of its 160 x 200 picture.
constexpr Vec kHandTip{60, 192};

Picture Hand() {
    Picture picture(160, 200);
    const float ink = 7;
    picture.Paint({
        // The folded fingers peek over the palm, the little one furthest back.
        {[](Vec p) {
             return Capsule(p, {128, 96}, {132, 104}, 13);
         },
         kWhite, ink},
        {[](Vec p) {
             return Capsule(p, {108, 104}, {112, 114}, 15);
         },
         kWhite, ink},
        {[](Vec p) {
             return Capsule(p, {86, 108}, {88, 120}, 16);
         },
         kWhite, ink},
        {[](Vec p) {
             return RoundedBox(p, {90, 76}, {46, 40}, 22);
         },
         kWhite, ink},
        {[](Vec p) {
             return Capsule(p, {56, 70}, {30, 100}, 15);
         },
         kWhite, ink},
        {[](Vec p) {
             return Capsule(p, {60, 100}, {60, kHandTip.y - 18}, 18);
         },
         kWhite, ink},
        {[](Vec p) {
             return RoundedBox(p, {92, 26}, {38, 18}, 8);
         },
         kBlue, ink},
    });
    return picture;
}

Picture Ring() {
    Picture picture(128, 128);
    const Vec c{64, 64};
    picture.Paint({
        {[c](Vec p) { return std::fabs(Circle(p, c, 52)) - 8; }, kWhite, 2.5f},
    });
    return picture;
}

Picture Coin() {
    Picture picture(128, 128);
    const Vec c{64, 64};
    picture.Paint({
        {[c](Vec p) { return Circle(p, c, 62); }, kRim},
        {[c](Vec p) { return Circle(p, c, 50); }, kGold},
        {[c](Vec p) { return Star(p, c, 30, 13); }, kStar},
    });
    return picture;
}

Picture GateStripes() {
    constexpr float kSize = 128;
    constexpr float kBandsAcross = 4;
    // The bands run at 45 degrees: along the diagonal, one light and one dark band per period.
    const float period = kSize / kBandsAcross / std::sqrt(2.0f);
    Picture picture(static_cast<int>(kSize), static_cast<int>(kSize));
    picture.Paint({
        {[](Vec) { return -1.0f; }, kWhite},
        {[period](Vec p) {
             const float along = (p.x + p.y) / std::sqrt(2.0f);
             return std::fabs(std::fmod(along, period) - period * 0.5f) - period * 0.25f;
         },
         kBand},
    });
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [OUTPUT_DIR]\n", argv[0]);
        return 2;
    }
    const std::string dir = argc == 2 ? argv[1] : HAUL_ICONS_OUTPUT_DIR;
    const struct {
        const char* name;
        Picture picture;
    } icons[] = {{"IconHand.png", Hand()},
                 {"IconRing.png", Ring()},
                 {"IconCoin.png", Coin()},
                 {"GateStripes.png", GateStripes()}};
    for (const auto& icon : icons) {
        const std::string file = dir + "/" + icon.name;
        if (!icon.picture.Write(file)) {
            std::fprintf(stderr, "%s: cannot write the picture\n", file.c_str());
            return 1;
        }
        std::printf("%s\n", file.c_str());
    }
    return 0;
}
