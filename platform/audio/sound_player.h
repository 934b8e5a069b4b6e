#pragma once
// Plays the engine's named sounds on a device: "<folder>/<name>.wav", read on first use and kept, or a clip
// provided for the name (sounds made in memory, where downloading them would cost more than making them). A
// sound that is missing or broken is reported once, as a warning naming the file in the given log, and is
// silent from then on.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_device.h"
#include "platform/engine/core/audio.h"
#include "platform/engine/core/log.h"

namespace haul::audio {

class SoundPlayer : public engine::ISoundOutput {
public:
    SoundPlayer(std::filesystem::path folder, AudioDevice& device, engine::Log& log, float volume = 0.8f);

    void Play(std::string_view name) override;
    // `name` plays `clip` from now on; no file is read for it.
    void Provide(std::string name, SoundClip clip);
    // The clip of a name, loaded on first use; nullptr when it cannot be had.
    std::shared_ptr<const SoundClip> Clip(std::string_view name);

private:
    std::filesystem::path _folder;
    AudioDevice& _device;
    engine::Log& _log;
    float _volume;
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> _clips;
};

}  // namespace haul::audio
