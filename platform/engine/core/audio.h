#pragma once
// The engine's sound: the game asks for short effects by name ("hook", "win", ...). The engine makes no sound
// itself; a host that can (a window with an audio device) plugs in an output, and headless runs have none.
// Everything played is also told to the listeners (run reports, tests). Muted, nothing is played or told.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace haul::engine {

class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    virtual void Play(std::string_view name) = 0;
};

class Audio {
public:
    using Listener = std::function<void(std::string_view name)>;

    void Play(std::string_view name);

    void SetMuted(bool muted) { _muted = muted; }
    bool Muted() const { return _muted; }

    // The output lives elsewhere and must outlive its use here; nullptr: none.
    void SetOutput(ISoundOutput* output) { _output = output; }
    ISoundOutput* Output() const { return _output; }

    // Returns an id to pass to RemoveListener.
    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    bool _muted = false;
    ISoundOutput* _output = nullptr;
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 1;
};

}  // namespace haul::engine
