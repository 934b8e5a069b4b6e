/*
 * Builds a scene object around its Transform, attaches components and carries the active state
 * down the tree. The effective state combines an object's own flag with its parent's effective
 * state and is cached; SetActive and RefreshActiveInHierarchy recompute it and walk the subtree
 * only when it flips. Attach and WakeTree both end in Activate, the first as a component is added,
 * the second for trees built without waking. Callbacks run inside these walks, so the walks use
 * copied lists and recheck the state at each step.
 */
#include "platform/engine/objects/scene_object.h"

#include "platform/engine/core/ref.h"
#include "platform/engine/objects/scene.h"

namespace haul::engine {

// Builds the Transform by hand, since AddComponent refuses that type. It becomes the first entry
// of _components, so the destructor's back-to-front removal reaches it last.
SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {
    AcquireHandle(scene.Handles());
    ComponentDeleter deleter;
    void* block = AllocateComponent(TypeIndexOf<Transform>(), sizeof(Transform), alignof(Transform), deleter);
    auto* transform = ::new (block) Transform();
    transform->_object = this;
    transform->_class = &kClassInfo<Transform>;
    transform->AcquireHandle(scene.Handles());
    _transform = transform;
    _components.push_back(ComponentPtr(transform, deleter));
}

SceneObject::~SceneObject() {
    // Components go first, in reverse order, so the Transform outlives everything that may look at it.
    while (!_components.empty())
        _components.pop_back();
}

std::string SceneObject::Path() const {
    // Grows from the leaf upwards: "Gate1", then "Gates/Gate1", then "Level/Gates/Gate1".
    std::string path = _name;
    for (const Transform* t = _transform->Parent(); t; t = t->Parent())
        path = t->object().Name() + "/" + path;
    return path;
}

void* SceneObject::AllocateComponent(uint32_t typeIndex, size_t size, size_t alignment,
                                     ComponentDeleter& deleter) {
    return _scene->_pools.Allocate(typeIndex, size, alignment, deleter);
}

Component* SceneObject::Attach(ComponentPtr component, uint32_t callbacks) {
    Component* raw = component.get();
    raw->_object = this;
    raw->AcquireHandle(_scene->Handles());
    _components.push_back(std::move(component));
    _scene->HierarchyChanged();
    raw->OnAttached();
    if (auto* behaviour = raw->As<Behaviour>()) {
        // The mask must be in place before the behaviour is registered and activated, because the
        // scene picks whom to call by it.
        behaviour->_callbacks = callbacks;
        _scene->RegisterBehaviour(behaviour);
        if (_activeInHierarchy) behaviour->Activate();
    }
    return raw;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    bool was = _activeInHierarchy;
    _activeSelf = active;
    Transform* parent = _transform->Parent();
    // Under an inactive parent both was and now are false, so only the own flag changes and no
    // callback runs until the parent is activated.
    bool now = _activeSelf && (!parent || parent->object()._activeInHierarchy);
    if (was != now) PropagateActivation(now);
}

void SceneObject::RefreshActiveInHierarchy() {
    Transform* parent = _transform->Parent();
    bool now = _activeSelf && (!parent || parent->object()._activeInHierarchy);
    if (now != _activeInHierarchy) PropagateActivation(now);
}

std::vector<Behaviour*> SceneObject::BehavioursNow() const {
    // A copy: a callback may add components or children.
    std::vector<Behaviour*> behaviours;
    for (const auto& c : _components)
        if (auto* b = c->As<Behaviour>()) behaviours.push_back(b);
    return behaviours;
}

void SceneObject::WakeTree() {
    if (!_activeInHierarchy) return;
    const std::vector<Behaviour*> behaviours = BehavioursNow();
    Ref<SceneObject> self(this);
    for (Behaviour* b : behaviours) {
        Ref<Behaviour> alive(b);
        if (!alive || !_activeInHierarchy) break;
        b->Activate();
    }
    if (!self || !_activeInHierarchy) return;
    std::vector<Transform*> children = _transform->Children();
    for (Transform* child : children) {
        Ref<Transform> alive(child);
        if (alive) child->object().WakeTree();
    }
}

void SceneObject::PropagateActivation(bool active) {
    // Set before any callback runs. If a callback switches the object back, a nested call handles
    // that, and this outer walk sees the mismatch and stops.
    _activeInHierarchy = active;
    const std::vector<Behaviour*> behaviours = BehavioursNow();
    Ref<SceneObject> self(this);
    for (Behaviour* b : behaviours) {
        Ref<Behaviour> alive(b);
        if (!alive || _activeInHierarchy != active) break;
        if (active)
            b->Activate();
        else
            b->Deactivate();
    }
    if (!self || _activeInHierarchy != active) return;
    std::vector<Transform*> children = _transform->Children();
    for (Transform* child : children) {
        Ref<Transform> alive(child);
        if (!alive) continue;
        SceneObject& o = child->object();
        // A child switched off by its own flag stays inactive whatever happens above it, so its
        // whole branch is skipped.
        if (!o._activeSelf) continue;
        if (o._activeInHierarchy != active) o.PropagateActivation(active);
    }
}

}  // namespace haul::engine
