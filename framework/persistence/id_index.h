#pragma once
// An index from id to place over one table's id array, so that the store's Save, Get and Delete do not scan
// the table. It maps each id to its first place among ids[0..count), the place a linear scan would find, and
// is only a shortcut: every answer is checked against the id array. Tables hold at most 65,535 entries.
//
// Ids are 16 bits wide, so the index is a direct table by id (256 KiB, made when the table gets its first
// entry). A removal moves every later entry down by one; rather than rewrite all of them, the index keeps the
// places as they were ("slots") and the sorted slots removed since the last rebuild: an entry's place is its
// slot less the removed slots below it. It rebuilds itself after many removals.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace haul::framework {

class IdIndex {
public:
    void Rebuild(const uint16_t* ids, size_t count);
    // Place of the first `id` among ids[0..count), or `count` when there is none.
    size_t Find(const uint16_t* ids, size_t count, uint16_t id) const;
    // `id`, not present before, was appended: ids[0..count) ends with it.
    void Add(const uint16_t* ids, size_t count, uint16_t id);
    // The last entry of `id` was at `place` and is gone: ids[0..count) is the array after the removal.
    void Removed(uint16_t id, size_t place, const uint16_t* ids, size_t count);

    // Removals kept before the index rebuilds itself.
    static constexpr size_t kMaxRemovedSlots = 1024;

private:
    size_t PlaceOfSlot(size_t slot) const;

    std::vector<uint32_t> _slotPlusOne;   // by id; 0: absent
    std::vector<uint32_t> _removedSlots;  // sorted
    size_t _nextSlot = 0;                 // the slot of the next append
};

}  // namespace haul::framework
