/*
 * Plays 16-bit mono clips through a fixed set of OpenAL sources. Open makes a context current and
 * hands it with its device to the object, which owns both from then on. Play uploads a clip on its
 * first use, picks a source and stamps it with a running play count, and that stamp decides which
 * source gives way.
 */
#include "platform/backend/web/openal_audio_device.h"

#include <emscripten/emscripten.h>

#include "platform/backend/backend.h"

namespace haul::backend {
namespace {

// The JavaScript below is not C++: clang-format leaves it alone.
// clang-format off
EM_JS(int, haul_audio_state, (), {
    var context = AL.currentCtx;
    if (!context || !context.audioCtx) return 0;
    return context.audioCtx.state === "running" ? 2 : context.audioCtx.state === "suspended" ? 1 : 0;
});
// clang-format on

}  // namespace

std::unique_ptr<audio::AudioDevice> OpenAudioDevice(std::string& problem) {
    return OpenAlAudioDevice::Open(problem);
}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(std::string& problem) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        problem = "the browser has no Web Audio";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // Reached with or without a context; one that exists has to go before its device is
        // closed.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        problem = "the browser's Web Audio cannot be opened";
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(device, context));
}

OpenAlAudioDevice::OpenAlAudioDevice(ALCdevice* device, ALCcontext* context)
    : _device(device), _context(context) {
    alGenSources(static_cast<ALsizei>(_sources.size()), _sources.data());
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    // Sources go first, since OpenAL refuses to delete a buffer still attached to one; the context
    // stays current until both are gone.
    alDeleteSources(static_cast<ALsizei>(_sources.size()), _sources.data());
    for (auto& [clip, buffer] : _buffers)
        alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
    alcCloseDevice(_device);
}

void OpenAlAudioDevice::Play(std::shared_ptr<const audio::SoundClip> clip, float volume) {
    if (!clip || clip->samples.empty()) return;
    // A new entry starts with id 0, which OpenAL never gives to a generated buffer, so 0 means not
    // uploaded yet.
    Buffer& buffer = _buffers[clip.get()];
    if (buffer.id == 0) {
        alGenBuffers(1, &buffer.id);
        alBufferData(buffer.id, AL_FORMAT_MONO16, clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
        buffer.clip = clip;
    }
    // A free source, or else the one that started longest ago.
    size_t chosen = 0;
    // An idle source ends the search at once. With all playing and stamps 9, 10, 3, 12 and higher,
    // index 2 is taken.
    for (size_t i = 0; i < _sources.size(); ++i) {
        ALint state = AL_STOPPED;
        alGetSourcei(_sources[i], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            chosen = i;
            break;
        }
        if (_started[i] < _started[chosen]) chosen = i;
    }
    _started[chosen] = ++_plays;
    const ALuint source = _sources[chosen];
    // A source that is playing does not accept another buffer, so it is stopped before the switch.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer.id));
    alSourcef(source, AL_GAIN, volume);
    alSourcePlay(source);
}

std::string OpenAlAudioDevice::State() const {
    switch (haul_audio_state()) {
        case 2:
            return "running";
        case 1:
            return "suspended";
        default:
            return "closed";
    }
}

}  // namespace haul::backend
