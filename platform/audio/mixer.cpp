/*
 * Sums the playing clips in float and clamps only the finished sum, so voices that exceed the
 * 16-bit range and cancel each other out are not distorted on the way. Play appends a voice, and
 * Mix moves each voice's position forward before dropping those past their clip's end.
 */
#include "platform/audio/mixer.h"

#include <algorithm>

namespace haul::audio {

Mixer::Mixer(int sampleRate, size_t maxVoices)
    : _sampleRate(sampleRate), _maxVoices(std::max<size_t>(1, maxVoices)) {
    _voices.reserve(_maxVoices);
}

void Mixer::Play(std::shared_ptr<const SoundClip> clip, float volume) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return;
    if (_voices.size() >= _maxVoices) _voices.erase(_voices.begin());
    _voices.push_back(Voice{std::move(clip), 0.0, 0.0, volume});
    // Read through the stored voice, because clip was moved from above. A 22050 Hz clip in a 44100
    // Hz mixer steps 0.5, so each sample fills two outputs.
    _voices.back().step = static_cast<double>(_voices.back().clip->sampleRate) / _sampleRate;
}

void Mixer::Mix(std::span<int16_t> out) {
    _sum.assign(out.size(), 0.0f);
    for (Voice& v : _voices) {
        const std::vector<int16_t>& samples = v.clip->samples;
        for (size_t i = 0; i < out.size(); ++i) {
            const size_t at = static_cast<size_t>(v.position);
            if (at >= samples.size()) break;
            _sum[i] += samples[at] * v.volume;
            v.position += v.step;
        }
    }
    std::erase_if(_voices,
                  [](const Voice& v) { return static_cast<size_t>(v.position) >= v.clip->samples.size(); });
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(_sum[i], -32768.0f, 32767.0f));
}

}  // namespace haul::audio
