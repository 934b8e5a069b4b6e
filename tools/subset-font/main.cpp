// subset-font: cuts a TrueType font down to the characters the game shows (font_subset.h), for the browser
// build, which runs it on every build so that the fonts always have what the content writes.
//
//   haul_subset_font --content CONTENT_DIR FONT.ttf OUT.ttf
//
// Exit 2, naming the file, when the content uses a character the font has no glyph for, or when a file
// cannot be read or written.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/subset-font/font_subset.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using namespace haul::tools;
    if (argc != 5 || std::strcmp(argv[1], "--content") != 0) {
        std::fprintf(stderr, "usage: %s --content CONTENT_DIR FONT.ttf OUT.ttf\n", argv[0]);
        return 2;
    }
    const fs::path content = argv[2], input = argv[3], output = argv[4];
    try {
        std::ifstream in(input, std::ios::binary);
        if (!in) throw FontSubsetError(input.string() + ": cannot be read");
        const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto used = ContentCodepoints(content);
        std::set<uint32_t> wanted = BaseCodepoints();
        for (const auto& [cp, file] : used)
            wanted.insert(cp);
        FontSubset subset;
        try {
            subset = SubsetFont(font, wanted);
        } catch (const FontSubsetError& e) {
            throw FontSubsetError(input.string() + ": " + e.what());
        }
        int status = 0;
        for (uint32_t cp : subset.missing) {
            if (const auto it = used.find(cp); it != used.end()) {
                std::fprintf(stderr, "%s uses %s, which %s has no glyph for\n", it->second.c_str(),
                             DescribeCodepoint(cp).c_str(), input.filename().c_str());
                status = 2;
            }
        }
        if (status != 0) return status;
        const fs::path temp = output.string() + ".part";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(subset.bytes.data(), static_cast<std::streamsize>(subset.bytes.size()));
            if (!out.flush()) throw FontSubsetError(output.string() + ": cannot be written");
        }
        fs::rename(temp, output);
        std::printf("%s: %d glyphs, %zu of %zu bytes\n", output.filename().c_str(), subset.glyphs,
                    subset.bytes.size(), font.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "subset-font: %s\n", e.what());
        return 2;
    }
    return 0;
}
