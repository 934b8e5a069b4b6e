/*
 * Finds a name's clip and hands it to the device at the player's one volume. The map holds loaded
 * clips, provided clips and null entries, a null being a remembered failure that Play passes over.
 */
#include "platform/audio/sound_player.h"

#include "platform/engine/core/content_error.h"
#include "platform/engine/core/log.h"

namespace haul::audio {

SoundPlayer::SoundPlayer(std::filesystem::path folder, AudioDevice& device, engine::Log& log, float volume)
    : _folder(std::move(folder)), _device(device), _log(log), _volume(volume) {}

std::shared_ptr<const SoundClip> SoundPlayer::Clip(std::string_view name) {
    if (auto it = _clips.find(name); it != _clips.end()) return it->second;
    std::shared_ptr<const SoundClip> clip;
    // Only a ContentError becomes a warning and a null entry; another exception leaves before
    // anything is stored, so the next call tries the file again.
    try {
        clip = std::make_shared<const SoundClip>(ReadWav(_folder / (std::string(name) + ".wav")));
    } catch (const engine::ContentError& e) {
        _log.Warning(std::string("sound \"") + std::string(name) + "\" is not played: " + e.what());
    }
    _clips.emplace(std::string(name), clip);
    return clip;
}

void SoundPlayer::Provide(std::string name, SoundClip clip) {
    // Replaces an existing entry, even the null of an earlier failed load.
    _clips.insert_or_assign(std::move(name), std::make_shared<const SoundClip>(std::move(clip)));
}

void SoundPlayer::Play(std::string_view name) {
    if (std::shared_ptr<const SoundClip> clip = Clip(name)) _device.Play(std::move(clip), _volume);
}

}  // namespace haul::audio
