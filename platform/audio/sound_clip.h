#pragma once
// A short sound: mono 16-bit samples at a sample rate, read from and written to WAV files (PCM, 16-bit, one
// channel: what the game's sound tool writes).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace haul::audio {

struct SoundClip {
    int sampleRate = 44100;
    std::vector<int16_t> samples;

    double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
};

// Throws engine::ContentError naming the file and what is wrong with it.
SoundClip ReadWav(const std::filesystem::path& file);
// The clip as the bytes of a WAV file.
std::vector<uint8_t> WavBytes(const SoundClip& clip);
// `name` names the bytes in errors.
SoundClip ParseWav(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace haul::audio
