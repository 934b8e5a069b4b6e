#pragma once

#include <string>

#include "platform/engine/handle.h"

namespace haul::engine {

class SceneObject;
class Transform;
class Scene;
class Engine;

// A part of a scene object. Components are created through SceneObject::AddComponent (or the scene loader) and
// owned by their object.
class Component : public EngineObject {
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

protected:
    Component() = default;
    // Called once, right after construction, when the component is attached to its object and before any
    // callback; for bookkeeping that needs the fully constructed component.
    virtual void OnAttached() {}

private:
    friend class SceneObject;
    SceneObject* _object = nullptr;
};

}  // namespace haul::engine
