#pragma once
// The desktop's audio device through SDL2's audio: one mono 16-bit stream fed by a Mixer from SDL's audio
// thread (SDL converts it to whatever the hardware takes). SDL is loaded when the first one opens.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"

namespace haul::backend {

struct SdlLibrary;

class SdlAudioDevice : public audio::AudioDevice {
public:
    // nullptr, and `problem` set, when there is no device to play on.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& problem);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void Play(std::shared_ptr<const audio::SoundClip> clip, float volume) override;

private:
    SdlAudioDevice(const SdlLibrary& sdl, uint32_t device, int sampleRate);
    static void Fill(void* self, uint8_t* stream, int bytes);

    const SdlLibrary& _sdl;
    uint32_t _device;
    audio::Mixer _mixer;
};

}  // namespace haul::backend
