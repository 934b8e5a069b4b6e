#pragma once
// The component and asset registries: each type registers once with its name, a factory and its authored
// fields. Scene files, prefabs and asset files are read through them, which is also how content is validated.
//
//   class Gate : public Behaviour {
//   public:
//       template <class B> static void Reflect(B& type) {
//           type.Field("_distance", &Gate::_distance).Field("_leftWing", &Gate::_leftWing);
//       }
//   private:
//       float _distance = 1;
//       Ref<Transform> _leftWing;
//   };
//   registry.Register<Gate>("Gate");
//
// Field values: numbers, bools, texts, enums (by name or number), [x, y, z] vectors, "#RRGGBB" colours,
// references "@Root/Child" (from the file's roots), "./Child" or ".." (relative to the object), with "#Type" to
// pick a component, assets "asset:Name", arrays of any of these, and callback lists
// [{"target": "@Canvas/Button#StartMenu", "method": "OnClick"}].

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/content_error.h"
#include "platform/engine/delegate.h"
#include "platform/engine/json_numbers.h"
#include "platform/engine/layers.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace haul::engine {

class Resources;
class Scene;
class SceneObject;
class Layers;
class ComponentRegistry;

// Where a value is being read: for messages and for resolving references.
struct LoadContext {
    std::string file;
    std::string objectPath;
    std::string field;
    Resources* resources = nullptr;
    const ComponentRegistry* registry = nullptr;
    const Layers* layers = nullptr;
    SceneObject* object = nullptr;                     // owner of the component being read (none for assets)
    const std::vector<SceneObject*>* roots = nullptr;  // roots of the file being read

    [[noreturn]] void Fail(const std::string& message) const;
    SceneObject* ResolveObject(const std::string& reference) const;
    // "<ref>#Type" picks the component by registered type name; without it, `pick` chooses.
    Component* ResolveComponent(const std::string& reference, Component* (*pick)(SceneObject&),
                                bool (*accepts)(Component&)) const;
    std::shared_ptr<Asset> ResolveAsset(const std::string& reference) const;
};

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

// A list of callbacks set in content (a button's press, a panel's control).
class EventList {
public:
    void Add(Action action) { _actions.push_back(action); }
    // Invokes every callback that still has its receiver, in order.
    void Invoke() const;
    size_t Size() const { return _actions.size(); }
    void Clear() { _actions.clear(); }

private:
    std::vector<Action> _actions;
};

std::string JsonKind(const nlohmann::json& value);

template <class V, class = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static bool Parse(const nlohmann::json& v, const LoadContext& ctx) {
        if (!v.is_boolean()) ctx.Fail("expected true or false, got " + JsonKind(v));
        return v.get<bool>();
    }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static V Parse(const nlohmann::json& v, const LoadContext& ctx) {
        static_assert(sizeof(V) < sizeof(long long) || std::is_signed_v<V>,
                      "64-bit unsigned fields not read");
        if (!v.is_number_integer()) ctx.Fail("expected a whole number, got " + JsonKind(v));
        constexpr auto min = static_cast<long long>(std::numeric_limits<V>::min());
        constexpr auto max = static_cast<long long>(std::numeric_limits<V>::max());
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

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E Parse(const nlohmann::json& v, const LoadContext& ctx) {
        // Only values the enum has: code indexes tables by them.
        if constexpr (EnumFlags<E>::defined) {
            if (!v.is_number_unsigned() || (v.get<unsigned long long>() & ~EnumFlags<E>::mask) != 0)
                ctx.Fail("expected a combination of the flags " + std::to_string(EnumFlags<E>::mask) +
                         ", got " + JsonKind(v));
            return static_cast<E>(v.get<unsigned long long>());
        } else {
            static_assert(EnumNames<E>::defined, "an enum read from content needs HAUL_ENUM_NAMES");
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
                for (std::string_view n : EnumNames<E>::names) {
                    if (n == name) return static_cast<E>(i);
                    ++i;
                }
                std::string known;
                for (std::string_view n : EnumNames<E>::names)
                    known += (known.empty() ? "" : ", ") + std::string(n);
                ctx.Fail("unknown value \"" + name + "\" (expected one of " + known + ")");
            }
            ctx.Fail("expected an enum value, got " + JsonKind(v));
        }
    }
};

float ParseFloatElement(const nlohmann::json& v, const LoadContext& ctx, size_t index);
std::string LimitMessage(double min, double max);

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    static glm::vec<N, float, glm::defaultp> Parse(const nlohmann::json& v, const LoadContext& ctx) {
        glm::vec<N, float, glm::defaultp> out(0.0f);
        if constexpr (N == 4) {
            if (v.is_string()) {
                Color c;
                if (!ParseHexColor(v.get<std::string>().c_str(), c))
                    ctx.Fail("expected a colour \"#RRGGBB[AA]\"");
                return c;
            }
        }
        if (!v.is_array() || (v.size() != size_t(N) && !(N == 4 && v.size() == 3)))
            ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + JsonKind(v));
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

template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static std::shared_ptr<T> Parse(const nlohmann::json& v, const LoadContext& ctx) {
        if (v.is_null()) return nullptr;
        if (!v.is_string()) ctx.Fail("expected an asset reference \"asset:Name\", got " + JsonKind(v));
        std::shared_ptr<Asset> asset = ctx.ResolveAsset(v.get<std::string>());
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) ctx.Fail("asset \"" + v.get<std::string>() + "\" is not of the expected kind");
        return typed;
    }
};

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

template <class Base>
struct FieldInfo {
    std::string name;
    void (*apply)(const FieldInfo& self, Base& target, const nlohmann::json& value, const LoadContext& ctx);
    // Numbers outside [min, max] are refused (see TypeBuilder::Limit).
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    // The member pointer, kept type-erased in a small buffer; `apply` knows its type.
    alignas(std::max_align_t) unsigned char member[16];
};

// A method without arguments that callback lists can name.
struct MethodInfo {
    Action (*bind)(const MethodInfo& self, Component& target) = nullptr;
    alignas(std::max_align_t) unsigned char member[16];
};
using MethodTable = std::map<std::string, MethodInfo, std::less<>>;

template <class T, class Base>
class TypeBuilder {
public:
    TypeBuilder(std::vector<FieldInfo<Base>>& fields, MethodTable* methods)
        : _fields(fields), _methods(methods) {}

    // A field of T or of one of its bases.
    template <class V, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string name, V C::*member) {
        using Member = V C::*;
        static_assert(sizeof(Member) <= 16);
        FieldInfo<Base> info;
        info.name = std::move(name);
        std::memcpy(info.member, &member, sizeof(Member));
        info.apply = [](const FieldInfo<Base>& self, Base& target, const nlohmann::json& value,
                        const LoadContext& ctx) {
            Member m;
            std::memcpy(&m, self.member, sizeof(Member));
            T& typed = static_cast<T&>(target);
            V parsed = FieldTraits<V>::Parse(value, ctx);
            if constexpr (std::is_arithmetic_v<V>) {
                const auto number = static_cast<double>(parsed);
                if (number < self.min || number > self.max) ctx.Fail(LimitMessage(self.min, self.max));
            }
            static_cast<C&>(typed).*m = std::move(parsed);
        };
        _fields.push_back(std::move(info));
        return *this;
    }

    // Limits the number field added last to [min, max]: sizes that content drives, where more would make a
    // frame or a load take without bound.
    TypeBuilder& Limit(double min, double max) {
        _fields.back().min = min;
        _fields.back().max = max;
        return *this;
    }

    // A method without arguments that callback lists in content can name.
    template <class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, void (C::*method)()) {
        static_assert(std::is_base_of_v<Component, T>, "only components have methods for callback lists");
        using Member = void (C::*)();
        static_assert(sizeof(Member) <= 16);
        MethodInfo info;
        std::memcpy(info.member, &method, sizeof(Member));
        info.bind = [](const MethodInfo& self, Component& c) -> Action {
            Member m;
            std::memcpy(&m, self.member, sizeof(Member));
            return Action::Bind(static_cast<C*>(static_cast<T*>(&c)), m);
        };
        (*_methods)[name] = info;
        return *this;
    }

private:
    std::vector<FieldInfo<Base>>& _fields;
    MethodTable* _methods;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    Component* (*add)(SceneObject& object) = nullptr;
    bool (*isInstance)(Component& component) = nullptr;  // the object is this type or derives from it
    std::vector<FieldInfo<Component>> fields;
    MethodTable methods;

    const FieldInfo<Component>* FindField(std::string_view field) const;
    // Callback bound to `target` for the named method; empty when the type has no such method.
    Action MakeMethodCall(Component& target, std::string_view method) const;
};

class ComponentRegistry {
public:
    template <class T>
    TypeBuilder<T, Component> Register(std::string name);

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    // The registered type of a component's concrete class (none for unregistered classes).
    const ComponentType* TypeOf(const Component& component) const {
        return Find(std::type_index(typeid(component)));
    }
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> _byName;
    std::map<std::type_index, ComponentType*> _byType;
};

struct AssetType {
    std::string name;
    std::shared_ptr<Asset> (*create)() = nullptr;
    std::vector<FieldInfo<Asset>> fields;
};

class AssetRegistry {
public:
    template <class T>
    TypeBuilder<T, Asset> Register(std::string name);
    const AssetType* Find(std::string_view name) const;
    // Builds the asset from its JSON record {"type": "...", field: value, ...}; missing fields keep their
    // defaults, unknown or mistyped fields are content errors naming the file.
    std::shared_ptr<Asset> Load(const nlohmann::json& record, const LoadContext& ctx) const;

private:
    std::map<std::string, std::unique_ptr<AssetType>, std::less<>> _byName;
};

// --- templates -------------------------------------------------------------------------------------------------

template <class T>
TypeBuilder<T, Component> ComponentRegistry::Register(std::string name) {
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->type = std::type_index(typeid(T));
    type->add = [](SceneObject& object) -> Component* { return object.AddComponent<T>(); };
    type->isInstance = [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; };
    ComponentType* raw = type.get();
    _byType[raw->type] = raw;
    _byName[name] = std::move(type);
    TypeBuilder<T, Component> builder(raw->fields, &raw->methods);
    if constexpr (requires { T::Reflect(builder); }) T::Reflect(builder);
    return builder;
}

template <class T>
TypeBuilder<T, Asset> AssetRegistry::Register(std::string name) {
    auto type = std::make_unique<AssetType>();
    type->name = name;
    type->create = []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); };
    AssetType* raw = type.get();
    _byName[name] = std::move(type);
    TypeBuilder<T, Asset> builder(raw->fields, nullptr);
    if constexpr (requires { T::Reflect(builder); }) T::Reflect(builder);
    return builder;
}

template <class T>
Ref<T> FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>::Parse(const nlohmann::json& v,
                                                                                     const LoadContext& ctx) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) ctx.Fail("expected a reference \"@Path\", got " + JsonKind(v));
    Component* c = ctx.ResolveComponent(
        v.get<std::string>(), [](SceneObject& o) -> Component* { return o.template GetComponent<T>(); },
        [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; });
    return Ref<T>(static_cast<T*>(c));
}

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
