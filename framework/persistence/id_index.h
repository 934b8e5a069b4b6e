#pragma once
// A hash index from id to place over one table's id array, so that the store's Save and Get do not scan the
// table. It maps each id to its first place among ids[0..count), the place a linear scan would find, and is
// only a shortcut: every answer is checked against the id array. Appends add to it; anything else that moves
// entries (a delete, a new array) needs a Rebuild. Tables hold at most 65,535 entries.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace haul::framework {

class IdIndex {
public:
    void Rebuild(const uint16_t* ids, size_t count);
    // Place of the first `id` among ids[0..count), or `count` when there is none.
    size_t Find(const uint16_t* ids, size_t count, uint16_t id) const;
    // `id`, not present before, now sits at `place`.
    void Add(uint16_t id, size_t place);

private:
    void Insert(uint32_t entry);
    size_t SlotOf(uint16_t id) const { return (uint32_t{id} * 0x9E3779B1u >> 16) & _mask; }

    // id << 16 | (place + 1); 0 = empty. Places are below 65,535, so place + 1 fits 16 bits.
    std::vector<uint32_t> _slots;
    size_t _size = 0;
    size_t _mask = 0;
};

}  // namespace haul::framework
