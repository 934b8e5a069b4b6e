#pragma once
// State that another library keeps per engine or per scene (the tween runner, a cache of the UI's raycast, the
// lists of enabled components of a kind): one object per type, owned by the engine or scene it belongs to, so
// it lives exactly as long as its owner and two engines never share it.
//
//   auto& hits = scene.extensions().Get<PointerHitCache>();   // made on first use

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/objects/component_class.h"

namespace haul::engine {

class Extensions {
public:
    Extensions() = default;
    ~Extensions() { Clear(); }
    Extensions(const Extensions&) = delete;
    Extensions& operator=(const Extensions&) = delete;

    template <class T>
    T* Find() const {
        const uint32_t index = TypeIndexOf<T>();
        return index < _entries.size() ? static_cast<T*>(_entries[index].object) : nullptr;
    }

    // The T of this owner, default-made on first use.
    template <class T>
    T& Get() {
        if (T* existing = Find<T>()) return *existing;
        return Set(std::make_unique<T>());
    }

    // Takes `value` as the owner's T, replacing one made before.
    template <class T>
    T& Set(std::unique_ptr<T> value) {
        const uint32_t index = TypeIndexOf<T>();
        if (index >= _entries.size()) _entries.resize(index + 1);
        Entry& entry = _entries[index];
        if (entry.object)
            entry.destroy(entry.object);
        else
            _order.push_back(index);
        entry.object = value.release();
        entry.destroy = [](void* object) { delete static_cast<T*>(object); };
        return *static_cast<T*>(entry.object);
    }

    // Destroys everything, the latest made first.
    void Clear() {
        while (!_order.empty()) {
            Entry& entry = _entries[_order.back()];
            _order.pop_back();
            void* object = std::exchange(entry.object, nullptr);
            if (object) entry.destroy(object);
        }
    }

private:
    struct Entry {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    std::vector<Entry> _entries;   // by type index
    std::vector<uint32_t> _order;  // in the order they were made
};

}  // namespace haul::engine
