/*
 * Turns one JSON value into one typed C++ value, with the reader chosen at compile time by the
 * field's type. Containers call the reader of their element type, so a vector of references or a
 * map of colours needs no reader of its own. Each reader checks the JSON kind first and reports a
 * mismatch through the LoadContext. The code after a Fail call uses the value as if the check had
 * passed, so these readers rely on Fail not returning.
 */
#pragma once
// How each kind of field is read from content: numbers, bools, texts, enums (by name or number), vectors,
// colours, rotations (Euler degrees), references to objects and components, assets, arrays, maps and callback
// lists. Needed where types are registered (the Register calls instantiate the readers of their fields) and
// where content is read; component headers need only registry.h.

#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/components/registry.h"
#include "platform/engine/core/json_numbers.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/quoted.h"

namespace haul::engine {

std::string JsonKind(const nlohmann::json& value);
float ParseFloatElement(const nlohmann::json& v, const LoadContext& ctx, size_t index);

template <>
struct FieldTraits<bool> {
    static bool Parse(const nlohmann::json& v, const LoadContext& ctx) {
        if (!v.is_boolean()) ctx.Fail("expected true or false, got " + JsonKind(v));
        return v.get<bool>();
    }
};

// Covers the integer types except bool, which has its own specialization above; without the
// exclusion both would claim to read it differently.
template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static V Parse(const nlohmann::json& v, const LoadContext& ctx) {
        // The limits below are held as long long, and the maximum of a 64-bit unsigned type would
        // not fit there.
        static_assert(sizeof(V) < sizeof(long long) || std::is_signed_v<V>,
                      "64-bit unsigned fields not read");
        // A number written with a fraction, even 3.0, is stored by the JSON library as floating
        // point and is refused here.
        if (!v.is_number_integer()) ctx.Fail("expected a whole number, got " + JsonKind(v));
        constexpr auto min = static_cast<long long>(std::numeric_limits<V>::min());
        constexpr auto max = static_cast<long long>(std::numeric_limits<V>::max());
        // The range is checked before the narrowing cast, so a value cannot wrap. For an 8-bit
        // unsigned field the limits are 0..255, and 256 fails instead of becoming 0.
        std::optional<long long> i = JsonInteger(v, min, max);
        if (!i)
            ctx.Fail("number out of range (" + std::to_string(min) + ".." + std::to_string(max) +
                     "): " + v.dump());
        return static_cast<V>(*i);
    }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static V Parse(const nlohmann::json& v, const LoadContext& ctx) {
        if (!v.is_number()) ctx.Fail("expected a number, got " + JsonKind(v));
        // A float is narrower than the double JSON numbers are held in, so it goes through a range
        // check; a double field takes the value directly.
        if constexpr (std::is_same_v<V, float>) {
            std::optional<float> f = JsonFloat(v);
            if (!f) ctx.Fail("number out of range: " + v.dump());
            return *f;
        } else {
            return v.get<V>();
        }
    }
};

template <>
struct FieldTraits<std::string> {
    static std::string Parse(const nlohmann::json& v, const LoadContext& ctx) {
        if (!v.is_string()) ctx.Fail("expected a text, got " + JsonKind(v));
        return v.get<std::string>();
    }
};

// Flag enums accept numbers only, while named enums accept a name or its number. An enum declared
// with neither macro stops the build at the static_assert.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E Parse(const nlohmann::json& v, const LoadContext& ctx) {
        // Only values the enum has: code indexes tables by them.
        if constexpr (EnumFlags<E>::defined) {
            // A bit outside the mask fails the whole value. With mask 5, the values 0, 1, 4 and 5
            // pass, while 6 leaves bit 2 over and is refused. Negative numbers are not stored as
            // unsigned and fail the first test.
            if (!v.is_number_unsigned() || (v.get<unsigned long long>() & ~EnumFlags<E>::mask) != 0)
                ctx.Fail("expected a combination of the flags " + std::to_string(EnumFlags<E>::mask) +
                         ", got " + JsonKind(v));
            return static_cast<E>(v.get<unsigned long long>());
        } else {
            static_assert(EnumNames<E>::defined, "an enum read from content needs HAUL_ENUM_NAMES");
            // The length of the name list is also the upper bound for numeric values, so the list
            // has to follow the enum's values from 0 without gaps. With the names "Enemy" and
            // "Ally", 0 and 1 pass and 2 fails.
            constexpr size_t count = std::size(EnumNames<E>::names);
            if (v.is_number()) {
                if (!v.is_number_unsigned() || v.get<unsigned long long>() >= count)
                    ctx.Fail("enum value " + v.dump() + " out of range (0.." + std::to_string(count - 1) +
                             ")");
                return static_cast<E>(v.get<unsigned long long>());
            }
            if (v.is_string()) {
                const auto name = v.get<std::string>();
                int i = 0;
                // The position in the list is the enum's value, and the comparison is exact,
                // including case.
                for (std::string_view n : EnumNames<E>::names) {
                    if (n == name) return static_cast<E>(i);
                    ++i;
                }
                std::string known;
                for (std::string_view n : EnumNames<E>::names)
                    known += (known.empty() ? "" : ", ") + std::string(n);
                ctx.Fail("unknown value " + Quoted(name) + " (expected one of " + known + ")");
            }
            ctx.Fail("expected an enum value, got " + JsonKind(v));
        }
    }
};

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    static glm::vec<N, float, glm::defaultp> Parse(const nlohmann::json& v, const LoadContext& ctx) {
        glm::vec<N, float, glm::defaultp> out(0.0f);
        // Resolved at compile time, because returning a Color would not compile for the shorter
        // vectors.
        if constexpr (N == 4) {
            if (v.is_string()) {
                Color c;
                if (!ParseHexColor(v.get<std::string>().c_str(), c))
                    ctx.Fail("expected a colour \"#RRGGBB[AA]\"");
                return c;
            }
        }
        // Four-component vectors may also be given three numbers; other sizes must match exactly.
        if (!v.is_array() || (v.size() != size_t(N) && !(N == 4 && v.size() == 3)))
            ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + JsonKind(v));
        // The missing fourth component becomes 1, which is opaque for a colour: [0.2, 0.4, 0.6]
        // reads as (0.2, 0.4, 0.6, 1). The loop below writes as many components as the array has,
        // so it leaves this one alone.
        if (N == 4 && v.size() == 3) out[N - 1] = 1.0f;
        for (size_t i = 0; i < v.size(); ++i)
            out[int(i)] = ParseFloatElement(v[i], ctx, i);
        return out;
    }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> {
    static Quat Parse(const nlohmann::json& v, const LoadContext& ctx) {
        // Going through the Vec3 reader means exactly three numbers are required; a four-number
        // quaternion is refused.
        return EulerToQuat(FieldTraits<Vec3>::Parse(v, ctx));
    }
};

template <>
struct FieldTraits<Ref<SceneObject>> {
    static Ref<SceneObject> Parse(const nlohmann::json& v, const LoadContext& ctx);
};

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Ref<T> Parse(const nlohmann::json& v, const LoadContext& ctx);
};

// Null is a valid value and gives an empty pointer. A text must resolve to an asset of type T or
// of a type derived from it.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static std::shared_ptr<T> Parse(const nlohmann::json& v, const LoadContext& ctx) {
        if (v.is_null()) return nullptr;
        if (!v.is_string()) ctx.Fail("expected an asset reference \"asset:Name\", got " + JsonKind(v));
        std::shared_ptr<Asset> asset = ctx.ResolveAsset(v.get<std::string>());
        // The cast gives null for an asset of another kind, and also for a null asset, so both end
        // in the failure below. The result shares ownership with the resolved asset.
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed)
            ctx.Fail("asset " + Quoted(v.get_ref<const std::string&>()) + " is not of the expected kind");
        return typed;
    }
};

// Keeps the order of the content. An empty array gives an empty vector, but null is refused, and
// one bad element fails the whole field.
template <class V>
struct FieldTraits<std::vector<V>> {
    static std::vector<V> Parse(const nlohmann::json& v, const LoadContext& ctx) {
        if (!v.is_array()) ctx.Fail("expected an array, got " + JsonKind(v));
        std::vector<V> out;
        out.reserve(v.size());
        for (const auto& element : v)
            out.push_back(FieldTraits<V>::Parse(element, ctx));
        return out;
    }
};

// Keys are taken as written, and the result is iterated in sorted key order, not in the order of
// the content.
template <class V>
struct FieldTraits<std::map<std::string, V>> {
    static std::map<std::string, V> Parse(const nlohmann::json& v, const LoadContext& ctx) {
        if (!v.is_object()) ctx.Fail("expected an object of named values, got " + JsonKind(v));
        std::map<std::string, V> out;
        for (auto it = v.begin(); it != v.end(); ++it)
            out[it.key()] = FieldTraits<V>::Parse(it.value(), ctx);
        return out;
    }
};

template <>
struct FieldTraits<LayerMask> {
    static LayerMask Parse(const nlohmann::json& v, const LoadContext& ctx);
};

template <>
struct FieldTraits<EventList> {
    static EventList Parse(const nlohmann::json& v, const LoadContext& ctx);
};

// Null gives an empty reference. The resolver receives two functions that carry the type T into
// non-template code: one finds a T on an object, the other tests whether a given component is a T.
template <class T>
Ref<T> FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::Parse(const nlohmann::json& v,
                                                                                     const LoadContext& ctx) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) ctx.Fail("expected a reference \"@Path\", got " + JsonKind(v));
    Component* c = ctx.ResolveComponent(
        v.get<std::string>(), [](SceneObject& o) -> Component* { return o.template GetComponent<T>(); },
        [](Component& c) { return c.Is<T>(); });
    // The unchecked downcast is valid because the component was picked or tested as a T by the
    // functions passed above.
    return Ref<T>(static_cast<T*>(c));
}

}  // namespace haul::engine
