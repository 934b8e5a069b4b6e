#include "framework/utils/list_extension_methods.h"

#include <array>
#include <cstdint>

namespace haul::framework {

std::mutex& ListExtensionMethods::ListLock(const void* list) {
    static std::array<std::mutex, 64> stripes;
    // 64-bit arithmetic whatever the pointer's width, so the top six bits of the product pick the stripe.
    uint64_t hash = reinterpret_cast<uintptr_t>(list);
    hash ^= hash >> 17;
    hash *= 0x9E3779B97F4A7C15ull;
    return stripes[(hash >> 58) & 63];
}

}  // namespace haul::framework
