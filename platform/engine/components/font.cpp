/*
 * Loads a TrueType face, measures and breaks text with it, and places glyph quads for drawing.
 * Measuring and layout share one path: BreakLines splits the text, LineWidth sums advances and
 * kerning, and GlyphFor caches the metrics of each code point, so measured and drawn widths agree.
 * Layout also bakes a glyph's distance image the first time it places it, filling the atlas shelf
 * by shelf. Metrics are kept in font units and scaled per call, while images are baked at one size
 * and stretched.
 */
#include "platform/engine/components/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/files/file_reader.h"

namespace haul::engine {
namespace {
constexpr int kAtlasSize = 1024;
constexpr uint32_t kReplacement = 0xFFFD;
}  // namespace

// The font info points into the file's bytes instead of copying them, so both live together here
// and the bytes must not change or move after loading.
struct Font::Face {
    std::string data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// Needs i below the text's size. It moves i forward by at least one byte even on malformed input,
// so loops over a text end.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The first byte tells how many bytes follow; -1 marks a stray continuation byte or a value
    // that cannot start a sequence.
    const int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
        ++i;
        return kReplacement;
    }
    // Keeps the payload bits of the first byte, then appends six from each following byte. For C3
    // A9, C3 & 1F gives 3, and (3 << 6) | 29 hex gives E9, which is "é".
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            // Stops at the offending byte without consuming it, so a valid character after a
            // cut-off sequence is still read.
            i += static_cast<size_t>(k);
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3Fu);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp > 0x10FFFF ? kReplacement : cp;
}

Font::Font() : _face(std::make_unique<Face>()) {}
// Defined here because destroying the unique_ptr needs the complete Face type.
Font::~Font() = default;

// The log is kept by the font for later warnings, so it must outlive the font.
std::unique_ptr<Font> Font::LoadFile(const std::filesystem::path& file, Log& log) {
    std::string bytes;
    try {
        bytes = ReadFileOfKind(file, FileKind::Font);
    } catch (const FileError& e) {
        log.Error(std::string("font ") + e.what());
        return nullptr;
    }
    auto font = std::unique_ptr<Font>(new Font());
    // The bytes reach their final place before any pointer into them is taken.
    font->_face->data = std::move(bytes);
    font->_log = &log;
    const auto* data = reinterpret_cast<const unsigned char*>(font->_face->data.data());
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&font->_face->info, data, offset)) {
        log.Error("font " + file.string() + ": not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&font->_face->info, &font->_face->ascent, &font->_face->descent,
                          &font->_face->lineGap);
    // Scale divides by this difference, so a face where it is zero or negative is refused here.
    // The descent is normally negative, which makes the difference a sum of two heights.
    if (font->_face->ascent - font->_face->descent <= 0) {
        log.Error("font " + file.string() + ": no vertical metrics");
        return nullptr;
    }
    font->_atlas = std::make_shared<Texture>(kAtlasSize, kAtlasSize);
    // White everywhere; the distance goes into the alpha channel as glyphs are baked.
    uint8_t* px = font->_atlas->Pixels();
    for (size_t i = 0; i < size_t(kAtlasSize) * kAtlasSize; ++i) {
        px[i * 4 + 0] = px[i * 4 + 1] = px[i * 4 + 2] = 255;
        px[i * 4 + 3] = 0;
    }
    font->_atlas->SetIdentity(file.stem().string() + " atlas", file.string());
    return font;
}

Fonts::Fonts(std::filesystem::path contentDir, Log& log) : _contentDir(std::move(contentDir)), _log(log) {}
Fonts::~Fonts() = default;

// Searches once per weight. The flag is set before the search, so a failure is remembered as null
// and neither the disk search nor the warning is repeated on later calls.
Font* Fonts::Default(bool bold) {
    const int k = bold ? 1 : 0;
    if (_tried[k]) return _faces[k].get();
    _tried[k] = true;
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    const std::filesystem::path candidates[] = {
        _contentDir / "fonts" / name,
        DefaultContentDir() / "fonts" / name,
        std::filesystem::path("/usr/share/fonts/truetype/dejavu") / name,
    };
    for (const auto& path : candidates) {
        std::error_code ec;
        // Tests the directory entry itself without following links, so a broken link still reaches
        // LoadFile and its error is logged.
        if (path.empty() || !std::filesystem::exists(std::filesystem::symlink_status(path, ec))) continue;
        _faces[k] = Font::LoadFile(path, _log);
        // A file that fails to load does not end the search; the next candidate is tried.
        if (_faces[k]) return _faces[k].get();
    }
    _log.Warning(std::string("no font file ") + name +
                 " found (install fonts-dejavu-core); texts are not drawn");
    return nullptr;
}

// Factor from font units to the caller's units. With an ascent of 1900 and a descent of -500, a
// size of 24 gives 24 / 2400 = 0.01.
float Font::Scale(float size) const {
    return size / static_cast<float>(_face->ascent - _face->descent);
}

float Font::LineHeight(float size) const {
    return static_cast<float>(_face->ascent - _face->descent + _face->lineGap) * Scale(size);
}

float Font::Ascent(float size) const {
    return static_cast<float>(_face->ascent) * Scale(size);
}

// References returned here stay valid while more glyphs are added, since an unordered_map does not
// move its elements when it grows. Layout and Bake rely on this.
Font::Glyph& Font::GlyphFor(uint32_t codepoint) const {
    auto it = _glyphs.find(codepoint);
    if (it != _glyphs.end()) return it->second;
    Glyph g;
    g.index = stbtt_FindGlyphIndex(&_face->info, static_cast<int>(codepoint));
    // Index 0 means the face lacks the character. Control characters below 0x20 keep index 0 and
    // are not shown as replacements.
    if (g.index == 0 && codepoint != kReplacement && codepoint >= 0x20) {
        // Missing glyphs draw as the replacement character when the face has one.
        int replacement = stbtt_FindGlyphIndex(&_face->info, static_cast<int>(kReplacement));
        if (replacement != 0) g.index = replacement;
    }
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&_face->info, g.index, &advance, &bearing);
    g.advance = static_cast<float>(advance);
    return _glyphs.emplace(codepoint, g).first->second;
}

float Font::Advance(uint32_t codepoint, float size) const {
    return GlyphFor(codepoint).advance * Scale(size);
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
    int k = stbtt_GetGlyphKernAdvance(&_face->info, GlyphFor(left).index, GlyphFor(right).index);
    return static_cast<float>(k) * Scale(size);
}

float Font::LineWidth(std::string_view utf8, float size) const {
    float width = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodepoint(utf8, i);
        if (cp == '\n') break;
        // Zero stands for "no previous character", so the first one on a line gets no kerning.
        // Layout follows the same rule, which keeps its alignment in step with this width.
        if (previous) width += Kerning(previous, cp, size);
        width += Advance(cp, size);
        previous = cp;
    }
    return width;
}

// Gives at least one line, even for an empty text, and a trailing '\n' adds an empty last line. A
// wrapWidth of 0 or less turns wrapping off.
std::vector<std::string> Font::BreakLines(std::string_view utf8, float size, float wrapWidth) const {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = utf8.find('\n', start);
        std::string_view paragraph = utf8.substr(start, end == std::string_view::npos ? end : end - start);
        if (wrapWidth <= 0 || LineWidth(paragraph, size) <= wrapWidth) {
            lines.emplace_back(paragraph);
        } else {
            // Greedy: as many words as fit; a word wider than the box keeps a line of its own.
            std::string line;
            size_t w = 0;
            while (w <= paragraph.size()) {
                size_t space = paragraph.find(' ', w);
                std::string_view word =
                    paragraph.substr(w, space == std::string_view::npos ? space : space - w);
                // The whole candidate is measured again for each word, so kerning around the space
                // counts. If five characters fit, "aa bb cc" becomes "aa bb" and "cc".
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                if (!line.empty() && LineWidth(candidate, size) > wrapWidth) {
                    lines.push_back(line);
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                if (space == std::string_view::npos) break;
                // A trailing space puts w at the paragraph's end, where substr is still valid and
                // gives an empty last word.
                w = space + 1;
            }
            lines.push_back(line);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// Uses the plain line height; the lineSpacing of a TextStyle plays no part here.
Vec2 Font::Measure(std::string_view utf8, float size, float wrapWidth) const {
    std::vector<std::string> lines = BreakLines(utf8, size, wrapWidth);
    float width = 0;
    for (const std::string& line : lines)
        width = std::max(width, LineWidth(line, size));
    return Vec2(width, LineHeight(size) * static_cast<float>(lines.size()));
}

void Font::Bake(Glyph& glyph) {
    // Set before any early return, so a glyph without an image or without room is not tried again;
    // it stays empty and Layout only advances past it.
    glyph.baked = true;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    const float onEdge = 128.0f;
    // The distance value is 128 on the outline and changes by 128 / 6, about 21.3, per pixel, so
    // it reaches 0 six pixels outside, just at the padding's edge.
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&_face->info, Scale(kBakeSize), glyph.index, kPadding,
                          static_cast<unsigned char>(onEdge), onEdge / kPadding, &w, &h, &xoff, &yoff);
    if (!sdf || w <= 0 || h <= 0) {
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
        return;  // a space or a glyph without an outline
    }
    // Glyphs fill a row from the left, and a new row starts below the tallest glyph of the last.
    // At x 1000, a width of 30 needs 1031 pixels and wraps. The extra pixel keeps neighbours from
    // bleeding into each other.
    if (_shelfX + w + 1 > kAtlasSize) {
        _shelfX = 0;
        _shelfY += _shelfHeight + 1;
        _shelfHeight = 0;
    }
    if (_shelfY + h + 1 > kAtlasSize) {
        stbtt_FreeSDF(sdf, nullptr);
        if (!_atlasFullLogged)
            WriteTo(_log, LogLevel::Warning, "font atlas is full; further glyphs are not drawn");
        _atlasFullLogged = true;
        return;
    }
    glyph.x = _shelfX;
    glyph.y = _shelfY;
    glyph.width = w;
    glyph.height = h;
    glyph.offsetX = static_cast<float>(xoff);
    glyph.offsetY = static_cast<float>(yoff);
    glyph.empty = false;
    uint8_t* px = _atlas->Pixels();
    // Only the alpha byte of each four-byte pixel is written; the colour stays white.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            px[(size_t(glyph.y + row) * kAtlasSize + size_t(glyph.x + col)) * 4 + 3] = sdf[row * w + col];
    stbtt_FreeSDF(sdf, nullptr);
    _shelfX += w + 1;
    _shelfHeight = std::max(_shelfHeight, h);
    _atlas->MarkChanged();
}

// Appends to the output without clearing it, so several texts can share one list.
void Font::Layout(std::string_view utf8, const TextStyle& style, Vec2 box, std::vector<PlacedGlyph>& out) {
    std::vector<std::string> lines = BreakLines(utf8, style.size, style.wrap ? box.x : 0);
    const float lineHeight = LineHeight(style.size) * style.lineSpacing;
    const float total = lineHeight * static_cast<float>(lines.size());
    // Relies on the order of TextAnchor: MiddleRight is 5, so column 5 % 3 = 2 and row 5 / 3 = 1.
    const int column = static_cast<int>(style.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(style.alignment) / 3;     // upper, middle, lower
    // Top edge of the text block, with y up. For a box 100 high and 40 of text it is 100, 70 or
    // 40. Text taller than the box runs over its edge.
    float top = row == 0 ? box.y : row == 1 ? (box.y + total) * 0.5f : total;
    // Two factors are needed: k turns baked pixels into the caller's units (0.5 at size 24), while
    // scale turns font units into them.
    const float k = style.size / kBakeSize;
    const float scale = Scale(style.size);
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::string& line = lines[l];
        float width = LineWidth(line, style.size);
        float pen = column == 0 ? 0.0f : column == 1 ? (box.x - width) * 0.5f : box.x - width;
        float baseline = top - static_cast<float>(l) * lineHeight - Ascent(style.size);
        uint32_t previous = 0;
        for (size_t i = 0; i < line.size();) {
            uint32_t cp = NextCodepoint(line, i);
            if (previous) pen += Kerning(previous, cp, style.size);
            previous = cp;
            Glyph& glyph = GlyphFor(cp);
            if (!glyph.baked) Bake(glyph);
            if (!glyph.empty) {
                PlacedGlyph placed;
                placed.min.x = pen + glyph.offsetX * k;
                placed.max.x = placed.min.x + static_cast<float>(glyph.width) * k;
                // The baked offset runs downwards, so it is subtracted: an offset of -36 at k 0.5
                // puts the quad's top 18 above the baseline.
                placed.max.y = baseline - glyph.offsetY * k;
                placed.min.y = placed.max.y - static_cast<float>(glyph.height) * k;
                placed.uvMin =
                    Vec2(static_cast<float>(glyph.x), static_cast<float>(glyph.y)) / float(kAtlasSize);
                placed.uvMax = Vec2(static_cast<float>(glyph.x + glyph.width),
                                    static_cast<float>(glyph.y + glyph.height)) /
                               float(kAtlasSize);
                out.push_back(placed);
            }
            // Applies to empty glyphs too, which is how spaces take up width.
            pen += glyph.advance * scale;
        }
    }
}

}  // namespace haul::engine
