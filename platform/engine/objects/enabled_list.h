#pragma once
// The enabled components of one kind in a scene (cameras, lights, canvases, ...), in the order they were
// enabled. The list belongs to the scene (one of its extensions), so a lookup sees its own scene only and no
// list outlives the components it names.
//
//   void Light::OnEnable() { EnabledList<Light>::Of(scene()).Add(this); }
//   for (Light* light : EnabledList<Light>::In(scene)) ...

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/objects/scene.h"

namespace haul::engine {

template <class T>
class EnabledList {
public:
    // The scene's list, made on first use.
    static EnabledList& Of(Scene& scene) { return scene.extensions().Get<EnabledList>(); }
    // The scene's entries; none when nothing of the kind was ever enabled there.
    static const std::vector<T*>& In(const Scene& scene) {
        static const std::vector<T*> kNone;
        const EnabledList* list = scene.extensions().Find<EnabledList>();
        return list ? list->Items() : kNone;
    }
    static uint64_t VersionIn(const Scene& scene) {
        const EnabledList* list = scene.extensions().Find<EnabledList>();
        return list ? list->_version : 0;
    }

    // Adding an entry again moves it to the end. Adding and removing take constant time, so enabling and
    // disabling many components (a scene load or unload) is not quadratic: a removal leaves a hole that the
    // next read closes.
    void Add(T* item) {
        Remove(item);
        _index.emplace(item, _items.size());
        _items.push_back(item);
        ++_version;
    }
    void Remove(T* item) {
        auto it = _index.find(item);
        if (it == _index.end()) return;
        _items[it->second] = nullptr;
        _index.erase(it);
        ++_holes;
        ++_version;
    }
    const std::vector<T*>& Items() const {
        if (_holes) Compact();
        return _items;
    }
    // Grows with every change, so caches of what the list held can tell they are out of date.
    uint64_t Version() const { return _version; }

private:
    void Compact() const {
        std::erase(_items, nullptr);
        for (size_t i = 0; i < _items.size(); ++i)
            _index[_items[i]] = i;
        _holes = 0;
    }

    mutable std::vector<T*> _items;                       // in enabling order; null: a removed entry
    mutable std::unordered_map<const T*, size_t> _index;  // each entry's place in _items
    mutable size_t _holes = 0;
    uint64_t _version = 1;
};

}  // namespace haul::engine
