#include "platform/backend/sdl/sdl_audio_device.h"

#include <span>

#include "platform/backend/backend.h"
#include "platform/backend/sdl/sdl_library.h"

namespace haul::backend {
namespace {
constexpr int kSampleRate = 44100;
// About 23 ms a buffer: short enough that an effect starts with its cause.
constexpr Uint16 kBufferSamples = 1024;
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& problem) {
    std::string why;
    const SdlLibrary* sdl = LoadSdl(why);
    if (!sdl) {
        problem = "no audio: " + why;
        return nullptr;
    }
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = std::string("no audio: ") + sdl->SDL_GetError();
        return nullptr;
    }
    // The object is made first so that the callback has its mixer from the first buffer on.
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(*sdl, 0, kSampleRate));
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    want.callback = &SdlAudioDevice::Fill;
    want.userdata = device.get();
    device->_device = sdl->SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device->_device == 0) {
        problem = std::string("no audio device: ") + sdl->SDL_GetError();
        return nullptr;  // the destructor leaves SDL's audio again
    }
    sdl->SDL_PauseAudioDevice(device->_device, 0);
    return device;
}

std::unique_ptr<audio::AudioDevice> OpenAudioDevice(std::string& problem) {
    return SdlAudioDevice::Open(problem);
}

SdlAudioDevice::SdlAudioDevice(const SdlLibrary& sdl, uint32_t device, int sampleRate)
    : _sdl(sdl), _device(device), _mixer(sampleRate) {}

SdlAudioDevice::~SdlAudioDevice() {
    if (_device != 0) _sdl.SDL_CloseAudioDevice(_device);
    _sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Play(std::shared_ptr<const audio::SoundClip> clip, float volume) {
    _sdl.SDL_LockAudioDevice(_device);
    _mixer.Play(std::move(clip), volume);
    _sdl.SDL_UnlockAudioDevice(_device);
}

void SdlAudioDevice::Fill(void* self, uint8_t* stream, int bytes) {
    // SDL holds the device's lock while it calls this.
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->_mixer.Mix(
        std::span<int16_t>(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / 2));
}

}  // namespace haul::backend
