#include "framework/utils/list_extension_methods.h"

#include <array>
#include <cstdint>

namespace haul::framework {

std::mutex& ListExtensionMethods::ListLock(const void* list) {
    static std::array<std::mutex, 64> stripes;
    auto address = reinterpret_cast<uintptr_t>(list);
    address ^= address >> 17;
    address *= 0x9E3779B97F4A7C15ull;
    return stripes[(address >> 58) & 63];
}

}  // namespace haul::framework
