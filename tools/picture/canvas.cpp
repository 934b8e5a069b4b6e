/*
 * Draws anti-aliased shapes and text into an RGB pixel buffer in memory and saves it as a PNG.
 * Each shape walks a box of pixels around itself, turns the distance from the pixel's centre to
 * its edge into a coverage between 0 and 1, and hands that to Put as alpha. Put does the clipping
 * and blending for them all, so later drawing covers earlier drawing. Text needs LoadFont to have
 * succeeded first; without a font the text methods quietly do nothing.
 */
#include "tools/picture/canvas.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace haul::picture {
namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Signed distance of p from the segment's line, and where along it p falls (0 at `a`, 1 at `b`).
float SegmentDistance(Point p, Point a, Point b) {
    // The result is never negative. Clamping t makes points beyond an end measure to that end,
    // which gives Line its round caps. A segment of zero length counts as the point a, avoiding a
    // division by zero.
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    const float t = length2 > 0 ? Clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2) : 0;
    const float cx = a.x + dx * t - p.x, cy = a.y + dy * t - p.y;
    return std::sqrt(cx * cx + cy * cy);
}

}  // namespace

Canvas::Canvas(int width, int height, Rgb background)
    : _width(width), _height(height), _pixels(static_cast<size_t>(width * height * 3)) {
    Fill(0, 0, width, height, background);
}

// Takes the first listed font that opens and parses. On failure both buffers are left empty, and
// an empty _font is what the text methods test for.
bool Canvas::LoadFont() {
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"}) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        _font.assign(std::istreambuf_iterator<char>(in), {});
        _fontInfo.assign(sizeof(stbtt_fontinfo), 0);
        // stb_truetype keeps a pointer to the font bytes instead of copying them, so _font must
        // not be changed or reallocated while this info is in use.
        auto* info = reinterpret_cast<stbtt_fontinfo*>(_fontInfo.data());
        if (stbtt_InitFont(info, _font.data(), 0)) return true;
        _font.clear();
        _fontInfo.clear();
    }
    return false;
}

void Canvas::Put(int x, int y, Rgb c, float alpha) {
    // Shapes pass coordinates outside the canvas and rely on this test to drop them before the
    // buffer is indexed.
    if (x < 0 || y < 0 || x >= _width || y >= _height || alpha <= 0) return;
    unsigned char* p = &_pixels[static_cast<size_t>((y * _width + x) * 3)];
    alpha = Clamp01(alpha);
    // Moves each channel towards the colour by alpha: 100 towards 200 at 0.25 gives 125. Rounding
    // avoids the darkening that truncation would bring.
    p[0] = static_cast<unsigned char>(std::lround(p[0] + (c.r - p[0]) * alpha));
    p[1] = static_cast<unsigned char>(std::lround(p[1] + (c.g - p[1]) * alpha));
    p[2] = static_cast<unsigned char>(std::lround(p[2] + (c.b - p[2]) * alpha));
}

// The far edges are exclusive: x0 = 2 and x1 = 5 paint columns 2, 3 and 4.
void Canvas::Fill(int x0, int y0, int x1, int y1, Rgb c, float alpha) {
    for (int y = std::max(0, y0); y < std::min(_height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(_width, x1); ++x)
            Put(x, y, c, alpha);
}

void Canvas::Disc(Point centre, float radius, Rgb c, float alpha) {
    const int x0 = static_cast<int>(std::floor(centre.x - radius - 1)),
              x1 = static_cast<int>(std::ceil(centre.x + radius + 1));
    const int y0 = static_cast<int>(std::floor(centre.y - radius - 1)),
              y1 = static_cast<int>(std::ceil(centre.y + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - centre.x, static_cast<float>(y) + 0.5f - centre.y);
            // Coverage fades over one pixel centred on the edge: with radius 10 it is full at
            // distance 9.5, half at 10 and gone at 10.5.
            Put(x, y, c, alpha * Clamp01(radius - d + 0.5f));
        }
}

void Canvas::Ring(Point centre, float radius, float width, Rgb c) {
    const int x0 = static_cast<int>(std::floor(centre.x - radius - width)),
              x1 = static_cast<int>(std::ceil(centre.x + radius + width));
    const int y0 = static_cast<int>(std::floor(centre.y - radius - width)),
              y1 = static_cast<int>(std::ceil(centre.y + radius + width));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - centre.x, static_cast<float>(y) + 0.5f - centre.y);
            // The band is centred on the radius, half its width on either side. With radius 10 and
            // width 4, coverage is full from 8.5 to 11.5 and reaches zero at 7.5 and 12.5.
            Put(x, y, c, Clamp01(width / 2 - std::fabs(d - radius) + 0.5f));
        }
}

// Meant for convex outlines: a pixel is inside only if it lies on the inner side of every edge.
// Corners may run either way round, and the last joins back to the first.
void Canvas::Polygon(const std::vector<Point>& corners, Rgb c, float alpha) {
    if (corners.size() < 3) return;
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The polygon's winding decides which side of each edge is inside.
    float area = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Point &a = corners[i], &b = corners[(i + 1) % corners.size()];
        // Sums to twice the signed area; only its sign is used.
        area += a.x * b.y - b.x * a.y;
    }
    const float sign = area >= 0 ? 1.0f : -1.0f;
    for (int y = static_cast<int>(std::floor(minY)) - 1; y <= static_cast<int>(std::ceil(maxY)) + 1; ++y)
        for (int x = static_cast<int>(std::floor(minX)) - 1; x <= static_cast<int>(std::ceil(maxX)) + 1;
             ++x) {
            const Point p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float inside = 1e9f;
            for (size_t i = 0; i < corners.size(); ++i) {
                const Point &a = corners[i], &b = corners[(i + 1) % corners.size()];
                const float ex = b.x - a.x, ey = b.y - a.y, length = std::hypot(ex, ey);
                // A repeated corner makes an edge with no direction, and dividing by its length
                // would spoil the minimum.
                if (length <= 0) continue;
                // Keeps the distance to the nearest edge line, positive inside. For a 4 x 4 square
                // at the origin, the pixel centre (1.5, 0.5) gets 0.5 and full coverage, while
                // (1.5, -0.5) gets -0.5 and none.
                inside = std::min(inside, sign * (ex * (p.y - a.y) - ey * (p.x - a.x)) / length);
            }
            Put(x, y, c, alpha * Clamp01(inside + 0.5f));
        }
}

void Canvas::Line(Point from, Point to, float width, Rgb c, float alpha) {
    const float pad = width + 1;
    const int x0 = static_cast<int>(std::floor(std::min(from.x, to.x) - pad)),
              x1 = static_cast<int>(std::ceil(std::max(from.x, to.x) + pad));
    const int y0 = static_cast<int>(std::floor(std::min(from.y, to.y) - pad)),
              y1 = static_cast<int>(std::ceil(std::max(from.y, to.y) + pad));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d =
                SegmentDistance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, from, to);
            Put(x, y, c, alpha * Clamp01(width / 2 - d + 0.5f));
        }
}

void Canvas::DashedLine(Point from, Point to, float width, float dash, Rgb c) {
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    // A dash of zero or less would keep the loop below from ever reaching the end.
    if (length <= 0 || dash <= 0) return;
    // Gaps are as long as dashes, and the last dash is cut at the end point: length 9 with dash 2
    // draws 0-2, 4-6 and 8-9.
    for (float at = 0; at < length; at += 2 * dash) {
        const float a = at / length, b = std::min(length, at + dash) / length;
        Line({from.x + (to.x - from.x) * a, from.y + (to.y - from.y) * a},
             {from.x + (to.x - from.x) * b, from.y + (to.y - from.y) * b}, width, c);
    }
}

namespace {
// The code points of UTF-8 text (the gates' "−" and "÷" are two bytes each); a broken byte reads as itself.
std::vector<int> CodePoints(const std::string& text) {
    std::vector<int> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // The mask keeps the lead byte's payload bits: five, four or three for one, two or three
        // following bytes. For "÷", C3 B7, that is 3, then 3 * 64 + 55 = 247.
        int point = extra ? lead & (0x3F >> extra) : lead;
        // Checked before the loop so that a sequence cut off by the end of the text never reads
        // past it.
        bool whole = i + extra < text.size();
        for (int k = 1; whole && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!whole) {
            points.push_back(lead);
            // Only the lead byte is consumed, so decoding picks up again at the very next byte.
            ++i;
            continue;
        }
        points.push_back(point);
        i += extra + 1;
    }
    return points;
}
}  // namespace

float Canvas::TextWidth(const std::string& text, float size) const {
    if (_font.empty()) return 0;
    const auto* info = reinterpret_cast<const stbtt_fontinfo*>(_fontInfo.data());
    const float scale = stbtt_ScaleForPixelHeight(info, size);
    float width = 0;
    for (const int ch : CodePoints(text)) {
        int advance, bearing;
        stbtt_GetCodepointHMetrics(info, ch, &advance, &bearing);
        // Adds up advances alone, just as Text moves its pen, so centred text is offset by half of
        // what it really advances.
        width += static_cast<float>(advance) * scale;
    }
    return width;
}

void Canvas::Text(const std::string& text, float x, float y, float size, Rgb c, bool centre) {
    if (_font.empty()) return;
    auto* info = reinterpret_cast<stbtt_fontinfo*>(_fontInfo.data());
    const float scale = stbtt_ScaleForPixelHeight(info, size);
    float pen = centre ? x - TextWidth(text, size) / 2 : x;
    for (const int ch : CodePoints(text)) {
        int w, h, xo, yo, advance, bearing;
        // The offsets are relative to the pen and the baseline, so y is the baseline and not the
        // top of the text. The bitmap is allocated per glyph and must be freed in each round.
        unsigned char* glyph = stbtt_GetCodepointBitmap(info, scale, scale, ch, &w, &h, &xo, &yo);
        for (int gy = 0; gy < h; ++gy)
            for (int gx = 0; gx < w; ++gx)
                Put(static_cast<int>(pen) + xo + gx, static_cast<int>(y) + yo + gy, c,
                    glyph[gy * w + gx] / 255.0f);
        stbtt_FreeBitmap(glyph, nullptr);
        stbtt_GetCodepointHMetrics(info, ch, &advance, &bearing);
        pen += static_cast<float>(advance) * scale;
    }
}

bool Canvas::WritePng(const std::string& file) const {
    return stbi_write_png(file.c_str(), _width, _height, 3, _pixels.data(), _width * 3) != 0;
}

}  // namespace haul::picture
