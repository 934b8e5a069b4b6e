#include "framework/persistence/id_index.h"

#include <utility>

#include "framework/persistence/id_search.h"

namespace haul::framework {

void IdIndex::Rebuild(const uint16_t* ids, size_t count) {
    size_t capacity = 16;
    while (capacity < 2 * (count + 1))
        capacity *= 2;
    _slots.assign(capacity, 0);
    _mask = capacity - 1;
    _size = 0;
    for (size_t place = 0; place < count; ++place) {
        if (Find(ids, place, ids[place]) == place) Add(ids[place], place);  // keep the first of duplicates
    }
}

size_t IdIndex::Find(const uint16_t* ids, size_t count, uint16_t id) const {
    if (_slots.empty()) return FindFirstId(ids, count, id);
    for (size_t slot = SlotOf(id);; slot = (slot + 1) & _mask) {
        const uint32_t entry = _slots[slot];
        if (entry == 0) return count;
        if ((entry >> 16) == id) {
            const size_t place = (entry & 0xFFFF) - 1;
            return place < count && ids[place] == id ? place : count;
        }
    }
}

void IdIndex::Add(uint16_t id, size_t place) {
    if (2 * (_size + 1) > _slots.size()) {
        std::vector<uint32_t> old = std::move(_slots);
        const size_t capacity = old.empty() ? 16 : old.size() * 2;
        _slots.assign(capacity, 0);
        _mask = capacity - 1;
        for (uint32_t entry : old)
            if (entry != 0) Insert(entry);
    }
    Insert(uint32_t{id} << 16 | static_cast<uint32_t>(place + 1));
    ++_size;
}

void IdIndex::Insert(uint32_t entry) {
    size_t slot = SlotOf(static_cast<uint16_t>(entry >> 16));
    while (_slots[slot] != 0)
        slot = (slot + 1) & _mask;
    _slots[slot] = entry;
}

}  // namespace haul::framework
