#pragma once
// The browser's audio device: the OpenAL that Emscripten builds on the page's Web Audio (it needs no port).
// Each clip becomes one buffer the first time it plays; a few sources play at once, the one that started
// first giving way when all are busy. Browsers hold the page's audio until the player first touches it;
// Emscripten's OpenAL lets it go at that first touch, key or click.

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"

namespace haul::backend {

class OpenAlAudioDevice : public audio::AudioDevice {
public:
    // nullptr, and `problem` set, when the browser gives no audio.
    static std::unique_ptr<OpenAlAudioDevice> Open(std::string& problem);
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    void Play(std::shared_ptr<const audio::SoundClip> clip, float volume) override;

    // The page's audio: "running", "suspended" (until the player's first touch), or "closed".
    std::string State() const override;

private:
    OpenAlAudioDevice(ALCdevice* device, ALCcontext* context);

    struct Buffer {
        std::shared_ptr<const audio::SoundClip> clip;  // kept, so that its address names no other clip
        ALuint id = 0;
    };

    ALCdevice* _device;
    ALCcontext* _context;
    std::map<const audio::SoundClip*, Buffer> _buffers;
    std::array<ALuint, 8> _sources{};
    std::array<uint64_t, 8> _started{};  // when each source last started, in plays
    uint64_t _plays = 0;
};

}  // namespace haul::backend
