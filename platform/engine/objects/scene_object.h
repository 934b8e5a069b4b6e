#pragma once
// A scene object: name, layer, tag, active flag, one Transform and an ordered list of components.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/handle.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/engine/objects/component_pool.h"
#include "platform/engine/objects/transform.h"

namespace haul::engine {

class Scene;

class SceneObject final : public EngineObject {
public:
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int Layer() const { return _layer; }
    // The physics world places a collider with its object's layer: a change is told like a move.
    void SetLayer(int layer) {
        if (layer == _layer) return;
        _layer = layer;
        _transform->Changed();
    }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Activating wakes and enables the components that become active, inside this call; deactivating disables
    // them and stops their routines.
    void SetActive(bool active);

    Transform& transform() const { return *_transform; }
    Scene& scene() const { return *_scene; }
    // "Root/Child/Grandchild".
    std::string Path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    // Lookups match T and classes derived from it.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth-first; inactive descendants are searched unless told not to.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = true) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    bool HasComponent() const {
        return GetComponent<T>() != nullptr;
    }

    const std::vector<ComponentPtr>& Components() const { return _components; }
    bool IsDestroyRequested() const { return _destroyRequested; }

    // The walks behind the lookups: every T on this object and its descendants, depth-first (inactive ones
    // skipped unless asked for), appended to one vector; the first one.
    template <class T>
    void AppendInTree(bool includeInactive, std::vector<T*>& out) const;
    template <class T>
    T* FirstInTree(bool includeInactive) const;

private:
    friend class Scene;
    friend class Transform;
    friend class Behaviour;
    friend class SceneLoader;
    SceneObject(Scene& scene, std::string name);

    // Memory for a new component, from the scene's pools.
    void* AllocateComponent(uint32_t typeIndex, size_t size, size_t alignment, ComponentDeleter& deleter);
    Component* Attach(ComponentPtr component, uint32_t callbacks);
    void PropagateActivation(bool active);
    // Wakes and enables every behaviour of this active subtree that has not woken yet (objects built without
    // waking: a loaded scene, an instantiated prefab).
    void WakeTree();
    std::vector<Behaviour*> BehavioursNow() const;
    void RefreshActiveInHierarchy();

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
    size_t _sceneIndex = 0;
    Transform* _transform = nullptr;
    std::vector<ComponentPtr> _components;
};

// --- templates -------------------------------------------------------------------------------------------------

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
    static_assert(!std::is_same_v<T, Transform>, "every object has exactly one Transform");
    static_assert(alignof(T) <= alignof(std::max_align_t));
    ComponentDeleter deleter;
    void* block = AllocateComponent(TypeIndexOf<T>(), sizeof(T), alignof(T), deleter);
    T* typed;
    try {
        typed = ::new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        deleter.pool ? deleter.pool->Release(block) : ::operator delete(block);
        throw;
    }
    ComponentPtr component(typed, deleter);
    typed->_class = &kClassInfo<T>;
    uint32_t callbacks = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) callbacks = CallbacksOf<T>();
    return static_cast<T*>(Attach(std::move(component), callbacks));
}

template <class T>
T* SceneObject::GetComponent() const {
    constexpr const ClassInfo& wanted = LookupClass<T>();
    for (const auto& c : _components)
        if (c->_class->IsA(wanted)) return static_cast<T*>(c.get());
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    constexpr const ClassInfo& wanted = LookupClass<T>();
    std::vector<T*> out;
    for (const auto& c : _components)
        if (c->_class->IsA(wanted)) out.push_back(static_cast<T*>(c.get()));
    return out;
}

template <class T>
void SceneObject::AppendInTree(bool includeInactive, std::vector<T*>& out) const {
    constexpr const ClassInfo& wanted = LookupClass<T>();
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& c : _components)
        if (c->_class->IsA(wanted)) out.push_back(static_cast<T*>(c.get()));
    for (Transform* child : _transform->Children())
        child->object().AppendInTree<T>(includeInactive, out);
}

template <class T>
T* SceneObject::FirstInTree(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform->Children())
        if (T* t = child->object().FirstInTree<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    return FirstInTree<T>(includeInactive);
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    AppendInTree<T>(includeInactive, out);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    constexpr const ClassInfo& wanted = LookupClass<T>();
    for (const Transform* t = _transform; t; t = t->Parent())
        for (const auto& c : t->object()._components)
            if (c->_class->IsA(wanted)) return static_cast<T*>(c.get());
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}

}  // namespace haul::engine
