#include "framework/persistence/id_index.h"

#include <algorithm>

#include "framework/persistence/id_search.h"

namespace haul::framework {
namespace {
constexpr size_t kIds = 65536;
// Slots only grow between rebuilds; far below what 32 bits hold.
constexpr size_t kMostSlots = size_t{1} << 31;
}  // namespace

void IdIndex::Rebuild(const uint16_t* ids, size_t count) {
    _slotPlusOne.assign(kIds, 0);
    // Backwards, so that the first of duplicate ids is the one that stays.
    for (size_t place = count; place-- > 0;)
        _slotPlusOne[ids[place]] = static_cast<uint32_t>(place + 1);
    _removedSlots.clear();
    _nextSlot = count;
}

size_t IdIndex::PlaceOfSlot(size_t slot) const {
    return slot - static_cast<size_t>(std::lower_bound(_removedSlots.begin(), _removedSlots.end(), slot) -
                                      _removedSlots.begin());
}

size_t IdIndex::Find(const uint16_t* ids, size_t count, uint16_t id) const {
    if (_slotPlusOne.empty()) return FindFirstId(ids, count, id);
    const size_t stored = _slotPlusOne[id];
    if (stored == 0) return count;
    const size_t place = PlaceOfSlot(stored - 1);
    return place < count && ids[place] == id ? place : count;
}

void IdIndex::Add(const uint16_t* ids, size_t count, uint16_t id) {
    if (_slotPlusOne.empty() || _nextSlot >= kMostSlots) {
        Rebuild(ids, count);
        return;
    }
    if (_slotPlusOne[id] == 0) _slotPlusOne[id] = static_cast<uint32_t>(_nextSlot + 1);
    ++_nextSlot;
}

void IdIndex::Removed(uint16_t id, size_t place, const uint16_t* ids, size_t count) {
    if (_slotPlusOne.empty()) return;
    const size_t stored = _slotPlusOne[id];
    // The last entry of the id went; when it was its first as well, its slot is known.
    if (stored == 0 || PlaceOfSlot(stored - 1) != place || _removedSlots.size() + 1 >= kMaxRemovedSlots) {
        Rebuild(ids, count);  // a removed duplicate (files may hold them), or many removals
        return;
    }
    const auto slot = static_cast<uint32_t>(stored - 1);
    _slotPlusOne[id] = 0;
    _removedSlots.insert(std::upper_bound(_removedSlots.begin(), _removedSlots.end(), slot), slot);
}

}  // namespace haul::framework
