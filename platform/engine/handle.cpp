/*
 * Hands out slots of a shared table and takes them back, changing a slot's generation on release
 * so that ids issued earlier stop matching.
 */
#include "platform/engine/handle.h"

namespace haul::engine {

HandleId HandleTable::Acquire(EngineObject* object) {
    uint32_t index;
    if (!s_free.empty()) {
        index = s_free.back();
        s_free.pop_back();
    } else {
        index = static_cast<uint32_t>(s_slots.size());
        s_slots.push_back(Slot{});
    }
    s_slots[index].object = object;
    ++s_live;
    return HandleId{index, s_slots[index].generation};
}

void HandleTable::Release(HandleId id) {
    if (id.index >= s_slots.size() || s_slots[id.index].generation != id.generation) return;
    Slot& slot = s_slots[id.index];
    slot.object = nullptr;
    // After 4294967295 the increment wraps to 0, the null generation, so it is moved on to 1.
    if (++slot.generation == 0) slot.generation = 1;
    s_free.push_back(id.index);
    --s_live;
}

size_t HandleTable::LiveCount() {
    return s_live;
}

}  // namespace haul::engine
