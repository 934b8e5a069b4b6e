#pragma once
// A small RGB picture for the developer tools' charts and plans: filled shapes, lines and text (DejaVu Sans),
// written as a PNG. Coordinates are pixels from the top-left; shapes blend by their alpha.

#include <string>
#include <vector>

namespace haul::picture {

struct Rgb {
    unsigned char r = 0, g = 0, b = 0;
};

struct Point {
    float x = 0, y = 0;
};

class Canvas {
public:
    Canvas(int width, int height, Rgb background);
    // Reads the font from the system's DejaVu Sans; false when it is not installed (text is then not drawn).
    bool LoadFont();

    int Width() const { return _width; }
    int Height() const { return _height; }
    void Put(int x, int y, Rgb c, float alpha = 1.0f);
    void Fill(int x0, int y0, int x1, int y1, Rgb c, float alpha = 1.0f);
    void Disc(Point centre, float radius, Rgb c, float alpha = 1.0f);
    void Ring(Point centre, float radius, float width, Rgb c);
    // A convex polygon (a turned box, a gate), edges smoothed.
    void Polygon(const std::vector<Point>& corners, Rgb c, float alpha = 1.0f);
    void Line(Point from, Point to, float width, Rgb c, float alpha = 1.0f);
    // Every other `dash` pixels of the line.
    void DashedLine(Point from, Point to, float width, float dash, Rgb c);
    // Text `size` pixels high, its baseline at y; centred on x when `centre`.
    void Text(const std::string& text, float x, float y, float size, Rgb c, bool centre);
    float TextWidth(const std::string& text, float size) const;
    bool WritePng(const std::string& file) const;

private:
    int _width, _height;
    std::vector<unsigned char> _pixels;
    std::vector<unsigned char> _font;
    std::vector<unsigned char> _fontInfo;  // stbtt_fontinfo, kept opaque here
};

}  // namespace haul::picture
