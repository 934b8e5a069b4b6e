#pragma once
// Class ids of components, so lookups by a class or by one of its bases need no dynamic_cast. A component
// class names itself and its base once, first thing in its body:
//
//   class RopeHead : public InjectedMono {
//       HAUL_COMPONENT(RopeHead, InjectedMono);
//   public:
//       ...
//   };
//
// Every declared class knows its depth below Component and the chain of declared classes from Component down
// to itself, so "is this component a T" is one comparison: the chain entry at T's depth is T's id. A class
// must declare itself to be registered or looked up (the compiler says so); a class that does not (a helper
// only ever added by its own type) sits one step below the nearest declared class above it.

#include <cstdint>
#include <type_traits>

namespace haul::engine {

// The identity of a C++ type: the address of a constant of its own.
struct TypeId {
    const void* key = nullptr;
    friend constexpr bool operator==(TypeId, TypeId) = default;
};

namespace detail {
template <class T>
struct TypeTag {
    static constexpr char tag = 0;
};
}  // namespace detail

template <class T>
constexpr TypeId TypeIdOf() {
    return TypeId{&detail::TypeTag<T>::tag};
}

// A small number per type, handed out on first use, for tables indexed by type.
uint32_t NextTypeIndex();
template <class T>
uint32_t TypeIndexOf() {
    static const uint32_t index = NextTypeIndex();
    return index;
}

struct ClassInfo {
    static constexpr int kMaxDepth = 8;
    int depth = 0;                 // 0 for Component itself
    TypeId chain[kMaxDepth] = {};  // chain[0] is Component, chain[depth] the class itself

    TypeId Id() const { return chain[depth]; }
    // Whether a component of this class is also one of `other`.
    bool IsA(const ClassInfo& other) const {
        return depth >= other.depth && chain[other.depth] == other.chain[other.depth];
    }
};

// Reads the declarations HAUL_COMPONENT makes; every declared class befriends it.
struct ComponentClass {
    template <class T>
    using Declared = typename T::HaulComponentSelf_;
    template <class T>
    static constexpr bool IsDeclared = std::is_same_v<Declared<T>, T>;

    template <class T>
    static constexpr ClassInfo Make() {
        if constexpr (IsDeclared<T>) {
            using Base = typename T::HaulComponentBase_;
            if constexpr (std::is_void_v<Base>) {
                ClassInfo info;
                info.chain[0] = TypeIdOf<T>();
                return info;
            } else {
                static_assert(IsDeclared<Base>, "the base named in HAUL_COMPONENT must declare itself too");
                static_assert(std::is_base_of_v<Base, T>, "HAUL_COMPONENT names a class that is not a base");
                return Below<T>(Make<Base>());
            }
        } else {
            return Below<T>(Make<Declared<T>>());
        }
    }

private:
    template <class T>
    static constexpr ClassInfo Below(ClassInfo info) {
        ++info.depth;
        if (info.depth >= ClassInfo::kMaxDepth) throw "component classes nest too deep";
        info.chain[info.depth] = TypeIdOf<T>();
        return info;
    }
};

template <class T>
inline constexpr ClassInfo kClassInfo = ComponentClass::Make<T>();

// For lookups by T: T must have declared itself, or components of classes below it would be missed.
template <class T>
constexpr const ClassInfo& LookupClass() {
    static_assert(ComponentClass::IsDeclared<T>,
                  "a class that is looked up or registered declares itself: HAUL_COMPONENT(Class, Base)");
    return kClassInfo<T>;
}

}  // namespace haul::engine

// First thing in a component class's body; it changes no access of the members that follow.
#define HAUL_COMPONENT(Class, Base)               \
    friend struct ::haul::engine::ComponentClass; \
    using HaulComponentSelf_ = Class;             \
    using HaulComponentBase_ = Base
