#pragma once
// Where sounds become audible: the desktop's audio device, or a browser's. Backends implement this; nothing
// of theirs (SDL, OpenAL) shows through it.

#include <memory>
#include <string>

#include "platform/audio/sound_clip.h"

namespace haul::audio {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts the clip at once, over whatever is playing.
    virtual void Play(std::shared_ptr<const SoundClip> clip, float volume) = 0;
    // Whether what it plays is heard: "running", or "suspended" while a browser holds a page's sound until the
    // player's first touch, or "closed".
    virtual std::string State() const { return "running"; }
};

}  // namespace haul::audio
