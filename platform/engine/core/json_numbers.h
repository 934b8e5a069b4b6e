#pragma once
// Numbers from JSON without undefined conversions: a value outside the target's range is refused, never
// narrowed or cast (a double too large for a float is undefined behaviour).

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace haul::engine {

// A finite float, or nothing for a non-number or a value beyond the float range.
inline std::optional<float> JsonFloat(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(d);
}

// A whole number within [min, max], or nothing.
inline std::optional<long long> JsonInteger(const nlohmann::json& v, long long min, long long max) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (max < 0 || u > static_cast<unsigned long long>(max)) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (!v.is_number_integer()) return std::nullopt;
    const auto i = v.get<long long>();
    if (i < min || i > max) return std::nullopt;
    return i;
}

}  // namespace haul::engine
