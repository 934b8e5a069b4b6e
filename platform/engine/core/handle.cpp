/*
 * Hands out slots and takes them back, reusing the most recently freed one first. Releasing raises
 * the slot's generation, so after slot 3 leaves generation 1 its next id is {3, 2} and the old one
 * no longer matches.
 */
#include "platform/engine/core/handle.h"

namespace haul::engine {

HandleId HandleTable::Acquire(EngineObject* object) {
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.push_back(Slot{});
    }
    _slots[index].object = object;
    ++_live;
    return HandleId{index, _slots[index].generation};
}

void HandleTable::Release(HandleId id) {
    // A stale, null or repeated id stops here, so no slot enters the free list twice.
    if (id.index >= _slots.size() || _slots[id.index].generation != id.generation) return;
    Slot& slot = _slots[id.index];
    slot.object = nullptr;
    // On wrap-around 0 is skipped, as it marks the null id.
    if (++slot.generation == 0) slot.generation = 1;
    _free.push_back(id.index);
    --_live;
    ++_releases;
}

}  // namespace haul::engine
