#pragma once
// Fonts: TrueType faces read with stb_truetype. A font measures and lays out text for the UI, and bakes the
// glyphs it is asked to draw, on first use, as signed-distance images into an atlas texture, so one atlas
// draws crisp text at any size (the renderer thresholds the distance).
//
// Sizes are in the caller's units (pixels for the UI, world units for world texts): a font size is the height
// of one line from the face's ascender to its descender. Layout coordinates run with y up, from the
// bottom-left of the text box.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/components/content_enums.h"
#include "platform/engine/components/gui.h"
#include "platform/engine/core/math.h"
#include "platform/engine/resources/asset.h"

HAUL_ENUM_NAMES(haul::engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");

namespace haul::engine {

class Log;

struct TextStyle {
    float size = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = false;         // break lines at spaces to fit the box width
    float lineSpacing = 1.0f;  // multiple of the face's line height
};

// One glyph placed by Layout: a quad in box coordinates and its part of the atlas (uv (0, 0) = the atlas's
// first pixel row, i.e. its top-left corner).
struct PlacedGlyph {
    Vec2 min{0}, max{0};
    Vec2 uvMin{0}, uvMax{0};
};

class Font {
public:
    // Reads a .ttf file; nullptr (and an error naming the file in `log`) when it cannot be read or parsed.
    static std::unique_ptr<Font> LoadFile(const std::filesystem::path& file, Log& log);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Height of one line at `size` (ascender to descender plus the face's line gap).
    float LineHeight(float size) const;
    float Ascent(float size) const;
    float Advance(uint32_t codepoint, float size) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;
    // Width of a single line (no wrapping; a '\n' ends the measured line).
    float LineWidth(std::string_view utf8, float size) const;
    // Width of the widest line and the height of all lines; with wrapWidth > 0 lines break at spaces to fit
    // it.
    Vec2 Measure(std::string_view utf8, float size, float wrapWidth = 0) const;
    // Breaks the text into lines as Layout does.
    std::vector<std::string> BreakLines(std::string_view utf8, float size, float wrapWidth) const;

    // Places the glyphs of the text in a box of `box` size, aligned by the style. Bakes missing glyphs into
    // the atlas (which then reports a new Version()).
    void Layout(std::string_view utf8, const TextStyle& style, Vec2 box, std::vector<PlacedGlyph>& out);

    // The glyph atlas: signed distances in the alpha channel (0.5 on the outline, 1 inside), white colour.
    const std::shared_ptr<Texture>& Atlas() const { return _atlas; }
    // Distance, in baked atlas pixels, that the alpha ramp spans from 0 to 1.
    float DistanceRange() const { return 2.0f * kPadding; }
    // Pixel height at which the glyphs are baked.
    static constexpr float kBakeSize = 48.0f;
    static constexpr int kPadding = 6;

private:
    struct Glyph {
        int index = 0;
        float advance = 0;  // font units
        bool baked = false;
        bool empty = true;
        int x = 0, y = 0, width = 0, height = 0;  // atlas rectangle
        float offsetX = 0, offsetY = 0;           // bitmap top-left relative to the pen, baked pixels, y down
    };
    Font();
    // The glyph table is a cache filled on demand, also by the const measuring calls.
    Glyph& GlyphFor(uint32_t codepoint) const;
    void Bake(Glyph& glyph);
    float Scale(float size) const;

    struct Face;
    std::unique_ptr<Face> _face;
    mutable std::unordered_map<uint32_t, Glyph> _glyphs;
    std::shared_ptr<Texture> _atlas;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    bool _atlasFullLogged = false;
    Log* _log = nullptr;  // where a full atlas is reported
};

// An engine's fonts: DejaVu Sans, regular and bold, from the content dir's fonts/, then the source tree's
// content, then the system's font directory, each read on first use. Without a face (logged once) texts are
// measured roughly and not drawn.
class Fonts {
public:
    Fonts(std::filesystem::path contentDir, Log& log);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Nullptr when no face can be found.
    Font* Default(bool bold);

private:
    std::filesystem::path _contentDir;
    Log& _log;
    std::unique_ptr<Font> _faces[2];
    bool _tried[2] = {false, false};
};

// Decodes one UTF-8 code point starting at `i` and advances `i`; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace haul::engine
