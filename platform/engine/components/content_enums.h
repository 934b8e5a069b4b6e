#pragma once
// How content names the values of an enum: HAUL_ENUM_NAMES for enums read by name, HAUL_ENUM_FLAGS for sets of
// flags (the registry's field readers use them; a header that declares such an enum needs only this).

#include <string_view>

namespace haul::engine {

// Names of an enum's values 0..N-1, for content files.
template <class E>
struct EnumNames {
    static constexpr bool defined = false;
};

// The bits a flags enum may combine, for content files (HAUL_ENUM_FLAGS).
template <class E>
struct EnumFlags {
    static constexpr bool defined = false;
};

}  // namespace haul::engine

// Names the values 0..N-1 of an enum for content files: HAUL_ENUM_NAMES(StateType, "Enemy", "Ally");
// Use at global scope.
#define HAUL_ENUM_NAMES(E, ...)                                    \
    template <>                                                    \
    struct haul::engine::EnumNames<E> {                            \
        static constexpr bool defined = true;                      \
        static constexpr std::string_view names[] = {__VA_ARGS__}; \
    }

// Marks an enum as a set of flags: any combination of the bits in MASK. Use at global scope.
#define HAUL_ENUM_FLAGS(E, MASK)                           \
    template <>                                            \
    struct haul::engine::EnumFlags<E> {                    \
        static constexpr bool defined = true;              \
        static constexpr unsigned long long mask = (MASK); \
    }
