#pragma once
// Helpers over objects and components, and the framework's scene-wide component search.

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"

namespace haul::framework {

namespace ComponentExtensionMethods {

template <class T>
T* GetOrAddComponent(engine::SceneObject& object) {
    if (T* existing = object.GetComponent<T>()) return existing;
    return object.AddComponent<T>();
}
template <class T>
bool HasComponent(const engine::SceneObject& object) {
    return object.GetComponent<T>() != nullptr;
}
template <class T>
T* AddComponent(engine::Component& component) {
    return component.object().AddComponent<T>();
}
template <class T>
T* GetOrAddComponent(engine::Component& component) {
    return GetOrAddComponent<T>(component.object());
}
template <class T>
bool HasComponent(const engine::Component& component) {
    return HasComponent<T>(component.object());
}

// Collects the direct children first, then asks the engine to destroy each (at the end of the frame).
void DestroyChildrens(engine::Transform& parent);
// Collects the direct children of `from` first, then re-parents each under `to`, keeping world placement.
void MoveChildrens(engine::Transform& from, engine::Transform& to);

}  // namespace ComponentExtensionMethods

namespace SceneUtils {
// Every component of kind T on active objects of the scene: root by root in scene order, depth first.
template <class T>
std::vector<T*> Find(const engine::Scene& scene) {
    return scene.FindComponents<T>();
}
}  // namespace SceneUtils

}  // namespace haul::framework
