#pragma once

#include <string>

#include "platform/engine/core/handle.h"
#include "platform/engine/objects/component_class.h"

namespace haul::engine {

class SceneObject;
class Transform;
class Scene;
class Engine;

// A part of a scene object. Components are created through SceneObject::AddComponent (or the scene loader) and
// owned by their object.
class Component : public EngineObject {
    HAUL_COMPONENT(Component, void);

public:
    ~Component() override = default;

    // Accessors named after engine types are lower case so that they never hide the type names in subclasses.
    SceneObject& object() const { return *_object; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    const std::string& Name() const;
    // "<object path> (<component type>)", for messages.
    std::string Describe() const;
    std::string TypeName() const;

    template <class T>
    T* GetComponent() const;

    // The component's class, for lookups.
    const ClassInfo& Class() const { return *_class; }
    // Whether this component is a T (T or a class derived from it).
    template <class T>
    bool Is() const {
        return _class->IsA(LookupClass<T>());
    }
    // This component as a T, or nullptr.
    template <class T>
    T* As() {
        return Is<T>() ? static_cast<T*>(this) : nullptr;
    }
    template <class T>
    const T* As() const {
        return Is<T>() ? static_cast<const T*>(this) : nullptr;
    }

protected:
    Component() = default;
    // Called once, right after construction, when the component is attached to its object and before any
    // callback; for bookkeeping that needs the fully constructed component.
    virtual void OnAttached() {}

private:
    friend class SceneObject;
    SceneObject* _object = nullptr;
    const ClassInfo* _class = &kClassInfo<Component>;
};

}  // namespace haul::engine
