#pragma once
// Mixes the clips that are playing into a buffer of mono 16-bit samples: each voice plays its clip once at
// its volume, the sum is clipped to the sample range. A clip of another sample rate is stepped through at the
// ratio of the rates. With every voice busy, a new clip takes the place of the one that has played longest.
// Not thread-safe: a device that mixes on its own thread locks around Play and Mix.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/sound_clip.h"

namespace haul::audio {

class Mixer {
public:
    static constexpr size_t kDefaultVoices = 16;

    explicit Mixer(int sampleRate, size_t maxVoices = kDefaultVoices);

    void Play(std::shared_ptr<const SoundClip> clip, float volume = 1.0f);
    // Fills `out` with the next samples of every voice (silence where none plays) and drops finished voices.
    void Mix(std::span<int16_t> out);
    size_t ActiveVoices() const { return _voices.size(); }
    int SampleRate() const { return _sampleRate; }

private:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        double position = 0;  // in the clip's samples
        double step = 1;
        float volume = 1;
    };
    int _sampleRate;
    size_t _maxVoices;
    std::vector<Voice> _voices;  // oldest first
    std::vector<float> _sum;
};

}  // namespace haul::audio
