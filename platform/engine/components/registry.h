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
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/components/content_enums.h"
#include "platform/engine/components/event_list.h"
#include "platform/engine/components/registry_fwd.h"
#include "platform/engine/core/content_error.h"
#include "platform/engine/core/delegate.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/resources/asset.h"

namespace haul::engine {

class Resources;
class Scene;
class SceneObject;
class Layers;

// Where a value is being read: for messages and for resolving references. The file's name and the object's
// path are the reader's own strings, which outlive the context (a loader makes one for every object it reads).
struct LoadContext {
    std::string_view file;
    std::string_view objectPath;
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

std::string LimitMessage(double min, double max);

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
    const ClassInfo* type = nullptr;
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
    const ComponentType* Find(TypeId type) const;
    // The registered type of a component's concrete class (none for unregistered classes).
    const ComponentType* TypeOf(const Component& component) const { return Find(component.Class().Id()); }
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> _byName;
    std::map<const void*, ComponentType*> _byType;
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
    type->type = &LookupClass<T>();
    type->add = [](SceneObject& object) -> Component* { return object.AddComponent<T>(); };
    type->isInstance = [](Component& c) { return c.Is<T>(); };
    ComponentType* raw = type.get();
    _byType[raw->type->Id().key] = raw;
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

}  // namespace haul::engine
