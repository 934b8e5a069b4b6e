#pragma once
// Linear key scans over a table's id array. Tables are small and unsorted (entries keep insertion order), so
// a scan is the right tool; these compare sixteen or thirty-two ids per step where the CPU allows it.

#include <cstddef>
#include <cstdint>

namespace haul::framework {

// Place of the first id equal to `id` among ids[0..count), or `count` when there is none.
size_t FindFirstId(const uint16_t* ids, size_t count, uint16_t id);
// Place of the last id equal to `id` among ids[0..count), or `count` when there is none.
size_t FindLastId(const uint16_t* ids, size_t count, uint16_t id);

}  // namespace haul::framework
