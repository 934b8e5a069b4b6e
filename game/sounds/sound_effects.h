#pragma once
// The game's sound effects, synthesised: oscillators, gliding pitches, envelopes and filtered noise from a
// fixed-seed generator (no recorded samples), so every run makes the same samples on every machine.
// tools/make-sounds writes them as content/sounds/<name>.wav, which the desktop's player reads; the browser
// build makes them when its sound opens instead of downloading them.

#include <string_view>
#include <vector>

#include "platform/audio/sound_clip.h"

namespace haul::game {

// Every sound the game and its framework play, by the name they play it by.
const std::vector<std::string_view>& SoundEffectNames();

// Mono 16-bit at 44.1 kHz. Throws std::invalid_argument for a name the game has no sound of.
audio::SoundClip SynthesizeSound(std::string_view name);

}  // namespace haul::game
