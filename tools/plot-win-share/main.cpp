// plot-win-share OUT.png [FIGURES]: draws the levels' difficulty curve, the level.win_share/N figures that
// bench/run --levels prints (JSON lines, read from FIGURES or standard input), as a bar chart: one bar a level, its
// share of random drags that win written above it, the goals (level 1 at least 0.8, level 10 at most 0.3)
// marked.
//
//   bench/run --levels | build/test/tools/plot-win-share/plot-win-share docs/win-share.png

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 900, kHeight = 520;
constexpr int kLeft = 90, kRight = 30, kTop = 70, kBottom = 70;

struct Rgb {
    unsigned char r, g, b;
};
constexpr Rgb kBackground{255, 255, 255}, kAxis{60, 60, 60}, kGrid{225, 225, 225}, kBar{47, 128, 237},
    kGoal{235, 87, 87}, kText{40, 40, 40};

class Canvas {
public:
    Canvas() : _pixels(kWidth * kHeight * 3) { Fill(0, 0, kWidth, kHeight, kBackground); }
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x)
                Put(x, y, c, 1.0f);
    }
    void Put(int x, int y, Rgb c, float alpha) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        unsigned char* p = &_pixels[(y * kWidth + x) * 3];
        p[0] = static_cast<unsigned char>(p[0] + (c.r - p[0]) * alpha);
        p[1] = static_cast<unsigned char>(p[1] + (c.g - p[1]) * alpha);
        p[2] = static_cast<unsigned char>(p[2] + (c.b - p[2]) * alpha);
    }
    // Text in `size` pixels, its baseline at y, centred on x when `centre`.
    void Text(const stbtt_fontinfo& font, const std::string& text, float x, float y, float size, Rgb c,
              bool centre) {
        const float scale = stbtt_ScaleForPixelHeight(&font, size);
        float width = 0;
        for (char ch : text) {
            int advance, bearing;
            stbtt_GetCodepointHMetrics(&font, ch, &advance, &bearing);
            width += advance * scale;
        }
        float pen = centre ? x - width / 2 : x;
        for (char ch : text) {
            int w, h, xo, yo, advance, bearing;
            unsigned char* glyph = stbtt_GetCodepointBitmap(&font, scale, scale, ch, &w, &h, &xo, &yo);
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < w; ++gx)
                    Put(static_cast<int>(pen) + xo + gx, static_cast<int>(y) + yo + gy, c,
                        glyph[gy * w + gx] / 255.0f);
            stbtt_FreeBitmap(glyph, nullptr);
            stbtt_GetCodepointHMetrics(&font, ch, &advance, &bearing);
            pen += advance * scale;
        }
    }
    bool Write(const std::string& file) const {
        return stbi_write_png(file.c_str(), kWidth, kHeight, 3, _pixels.data(), kWidth * 3) != 0;
    }

private:
    std::vector<unsigned char> _pixels;
};

std::vector<unsigned char> ReadFont() {
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"}) {
        std::ifstream in(path, std::ios::binary);
        if (in) return {std::istreambuf_iterator<char>(in), {}};
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || std::string(argv[1]) == "--help") {
        std::cerr
            << "usage: plot-win-share OUT.png [FIGURES]  (FIGURES: bench/run's JSON lines; default stdin)\n";
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    std::ifstream file;
    if (argc == 3) {
        file.open(argv[2]);
        if (!file) {
            std::cerr << "plot-win-share: cannot read " << argv[2] << "\n";
            return 2;
        }
    }
    std::istream& in = argc == 3 ? static_cast<std::istream&>(file) : std::cin;
    std::map<int, double> shares;
    const std::string prefix = "level.win_share/";
    for (std::string line; std::getline(in, line);) {
        const auto figure = nlohmann::json::parse(line, nullptr, false);
        if (!figure.is_object() || !figure.contains("figure") || !figure["figure"].is_string()) continue;
        const std::string name = figure["figure"];
        if (name.rfind(prefix, 0) != 0 || !figure.contains("value") || !figure["value"].is_number()) continue;
        shares[std::stoi(name.substr(prefix.size()))] = figure["value"].get<double>();
    }
    if (shares.empty()) {
        std::cerr << "plot-win-share: no level.win_share figures in the input\n";
        return 2;
    }
    const std::vector<unsigned char> fontData = ReadFont();
    stbtt_fontinfo font;
    if (fontData.empty() || !stbtt_InitFont(&font, fontData.data(), 0)) {
        std::cerr << "plot-win-share: cannot read the DejaVu Sans font\n";
        return 2;
    }

    Canvas canvas;
    const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    auto yOf = [&](double share) { return kTop + static_cast<int>(std::lround((1.0 - share) * plotH)); };
    for (int tenth = 0; tenth <= 10; tenth += 2) {
        const int y = yOf(tenth / 10.0);
        canvas.Fill(kLeft, y, kLeft + plotW, y + 1, kGrid);
        char label[8];
        std::snprintf(label, sizeof label, "%.1f", tenth / 10.0);
        canvas.Text(font, label, kLeft - 40, static_cast<float>(y + 6), 16, kText, true);
    }
    const int last = shares.rbegin()->first;
    const float slot = static_cast<float>(plotW) / static_cast<float>(last);
    for (const auto& [level, share] : shares) {
        const int x0 = kLeft + static_cast<int>((level - 1) * slot + slot * 0.18f);
        const int x1 = kLeft + static_cast<int>(level * slot - slot * 0.18f);
        canvas.Fill(x0, yOf(share), x1, yOf(0), kBar);
        char value[8];
        std::snprintf(value, sizeof value, "%.2f", share);
        canvas.Text(font, value, (x0 + x1) / 2.0f, static_cast<float>(yOf(share) - 8), 16, kText, true);
        canvas.Text(font, std::to_string(level), (x0 + x1) / 2.0f, static_cast<float>(yOf(0) + 24), 16, kText,
                    true);
    }
    // The goals: the first level at least 0.8, the last at most 0.3.
    auto goal = [&](int level, double share) {
        const int x0 = kLeft + static_cast<int>((level - 1) * slot),
                  x1 = kLeft + static_cast<int>(level * slot);
        for (int x = x0; x < x1; x += 10)
            canvas.Fill(x, yOf(share) - 1, x + 6, yOf(share) + 2, kGoal);
    };
    goal(1, 0.8);
    goal(last, 0.3);
    canvas.Fill(kLeft, kTop, kLeft + 1, yOf(0) + 1, kAxis);
    canvas.Fill(kLeft, yOf(0), kLeft + plotW, yOf(0) + 1, kAxis);
    canvas.Text(font, "Share of 100 random drags that win each level", kWidth / 2.0f, 40, 22, kText, true);
    canvas.Text(font, "level", kWidth / 2.0f, kHeight - 18.0f, 16, kText, true);
    if (!canvas.Write(argv[1])) {
        std::cerr << "plot-win-share: cannot write " << argv[1] << "\n";
        return 2;
    }
    return 0;
}
