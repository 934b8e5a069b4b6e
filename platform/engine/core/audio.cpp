/*
 * Passes a played name to the listeners in the order they were added, then to the output if one is
 * set.
 */
#include "platform/engine/core/audio.h"

namespace haul::engine {

void Audio::Play(std::string_view name) {
    if (_muted) return;
    // A listener must not add or remove listeners during this call, which would change the vector
    // being walked.
    for (const auto& [id, listener] : _listeners)
        listener(name);
    if (_output) _output->Play(name);
}

int Audio::AddListener(Listener listener) {
    const int id = _nextId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void Audio::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace haul::engine
