// make-sounds: writes the game's synthesised sound effects (game/sounds) as mono 16-bit WAV files,
// content/sounds/<name>.wav, for the desktop's player. Every run writes the same bytes.
//
//   haul_make_sounds [OUTPUT_DIR]        writes the sounds (by default into the source tree's content/sounds)
//   haul_make_sounds --check DIR         exit 1, naming the file, when a sound in DIR is not what this makes

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "game/sounds/sound_effects.h"
#include "platform/audio/sound_clip.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc > 2 && !check) {
        std::fprintf(stderr, "usage: %s [OUTPUT_DIR] | --check DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = check ? argv[2] : argc == 2 ? argv[1] : HAUL_SOUNDS_OUTPUT;
    int status = 0;
    for (std::string_view name : haul::game::SoundEffectNames()) {
        const std::vector<uint8_t> bytes = haul::audio::WavBytes(haul::game::SynthesizeSound(name));
        const std::string file = dir + "/" + std::string(name) + ".wav";
        if (check) {
            if (ReadBytes(file) != bytes) {
                std::fprintf(stderr,
                             "%s: not what make-sounds makes; run haul_make_sounds to make it again\n",
                             file.c_str());
                status = 1;
            }
            continue;
        }
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", file.c_str());
            return 2;
        }
    }
    return status;
}
