#include "game/sounds/sound_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace haul::game {
namespace {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;
constexpr double kPeak = 0.5;  // of full scale: headroom for several effects at once

// Attack linearly, then fall away exponentially with the given time constant.
double Envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A deterministic noise source (a plain linear congruential generator: the same numbers on every machine).
class Noise {
public:
    double Next() {
        _state = _state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(_state >> 11) / 4503599627370496.0 - 1.0;  // [-1, 1)
    }

private:
    uint64_t _state = 0x4A17u;
};

// An oscillator whose pitch may change while it sounds: the phase adds up what each sample's pitch gives.
class Oscillator {
public:
    // `harmonics`: amplitudes of the 1st, 2nd, 3rd... partials.
    explicit Oscillator(std::vector<double> harmonics) : _harmonics(std::move(harmonics)) {}
    double Next(double frequency) {
        double v = 0;
        for (size_t k = 0; k < _harmonics.size(); ++k)
            v += _harmonics[k] * std::sin(_phase * static_cast<double>(k + 1));
        _phase = std::fmod(_phase + kTau * frequency / kRate, kTau);
        return v;
    }

private:
    std::vector<double> _harmonics;
    double _phase = 0;
};

const std::vector<double> kSine = {1.0};
const std::vector<double> kTriangle = {1.0, 0.0, -1.0 / 9, 0.0, 1.0 / 25};
const std::vector<double> kHollow = {1.0, 0.0, 0.33, 0.0, 0.2};  // square-like, softer

// Renders `seconds` of f(t), peak-normalised, with a short fade at the end against a click.
std::vector<double> Render(double seconds, const std::function<double(double)>& f) {
    std::vector<double> out(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = f(static_cast<double>(i) / kRate);
    const size_t fade = std::min<size_t>(out.size(), kRate / 200);
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<double>(i) / fade;
    double peak = 0;
    for (double v : out)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (double& v : out)
            v *= kPeak / peak;
    return out;
}

// Notes that start one after another, each ringing on.
std::vector<double> Notes(const std::vector<double>& pitches, double spacing, double ring, double last,
                          const std::vector<double>& timbre, double droop = 0) {
    std::vector<Oscillator> voices(pitches.size(), Oscillator(timbre));
    const double seconds = spacing * static_cast<double>(pitches.size() - 1) + last;
    return Render(seconds, [&](double t) {
        double v = 0;
        for (size_t n = 0; n < pitches.size(); ++n) {
            const double start = spacing * static_cast<double>(n);
            if (t < start) continue;
            const bool final = n + 1 == pitches.size();
            const double local = t - start;
            // The last note of a falling phrase sags a little as it dies.
            const double pitch = pitches[n] * (final ? 1.0 - droop * std::min(1.0, local / last) : 1.0);
            v += voices[n].Next(pitch) * Envelope(local, 0.008, final ? last / 3 : ring);
        }
        return v;
    });
}

struct Sound {
    std::string_view name;
    std::function<std::vector<double>()> make;
};

const Sound kSounds[] = {
    // The rope end catches its leader: a snap of bright noise over a falling knock.
    {"hook",
     [] {
         Noise noise;
         Oscillator knock(kSine);
         double previous = 0;
         return Render(0.14, [&](double t) {
             const double n = noise.Next();
             const double bright = n - previous;  // a first difference: the noise without its lows
             previous = n;
             return 0.5 * bright * Envelope(t, 0.001, 0.012) +
                    knock.Next(720 - 2600 * t) * Envelope(t, 0.002, 0.04);
         });
     }},
    // A crowd grows at a gate: two quick rising bell notes.
    {"gate-add",
     [] {
         return Notes({1318.5, 1975.5}, 0.07, 0.06, 0.2, kTriangle);
     }},
    // A crowd shrinks at a gate: one tone sliding down an octave.
    {"gate-subtract",
     [] {
         Oscillator tone(kHollow);
         return Render(0.26, [&](double t) {
             return tone.Next(520.0 * std::pow(0.5, t / 0.22)) * Envelope(t, 0.01, 0.09);
         });
     }},
    // Two followers meet in the battle: a soft thump with a puff of dull noise.
    {"clash",
     [] {
         Noise noise;
         Oscillator thump(kSine);
         double low = 0, lower = 0;
         return Render(0.11, [&](double t) {
             // Two one-pole low-passes: the noise dull enough to be a puff, not a hiss.
             low += 0.08 * (noise.Next() - low);
             lower += 0.08 * (low - lower);
             return thump.Next(170 - 800 * t) * Envelope(t, 0.002, 0.035) +
                    4.0 * lower * Envelope(t, 0.001, 0.02);
         });
     }},
    // The level is won: a rising major arpeggio.
    {"win",
     [] {
         return Notes({523.25, 659.25, 783.99, 1046.5}, 0.1, 0.12, 0.6, kTriangle);
     }},
    // The level is lost: a falling minor phrase whose last note sags.
    {"lose",
     [] {
         return Notes({392.0, 311.13, 261.63}, 0.22, 0.14, 0.6, kHollow, 0.03);
     }},
    // A button is pressed: a short tick.
    {"button",
     [] {
         Oscillator tick(kSine);
         return Render(0.05, [&](double t) { return tick.Next(1500) * Envelope(t, 0.001, 0.01); });
     }},
};

audio::SoundClip ToClip(const std::vector<double>& samples) {
    audio::SoundClip clip;
    clip.sampleRate = kRate;
    clip.samples.reserve(samples.size());
    for (double v : samples)
        clip.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
    return clip;
}

}  // namespace

const std::vector<std::string_view>& SoundEffectNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Sound& sound : kSounds)
            out.push_back(sound.name);
        return out;
    }();
    return names;
}

audio::SoundClip SynthesizeSound(std::string_view name) {
    for (const Sound& sound : kSounds)
        if (sound.name == name) return ToClip(sound.make());
    throw std::invalid_argument("the game has no sound \"" + std::string(name) + "\"");
}

}  // namespace haul::game
