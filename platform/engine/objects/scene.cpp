/*
 * Owns a scene's objects and runs them from creation through waking and first frames to
 * destruction. Behaviours are listed once in creation order and again per frame phase, and each
 * stores its own slots so its entries can be updated without a search. Destroy calls only queue
 * their target; ProcessDestroys later runs the callbacks, nulls the list entries, frees the memory
 * and finally closes the holes. First frames are queued in the same deferred way and run in
 * execution order.
 */
#include "platform/engine/objects/scene.h"

#include <algorithm>

#include "platform/engine/core/log.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources/asset.h"
#include "platform/engine/resources/scene_loader.h"

namespace haul::engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex, std::string path)
    : _engine(engine),
      _handles(engine.handles()),
      _name(std::move(name)),
      _buildIndex(buildIndex),
      _path(std::move(path)),
      _serial(engine.NextSceneSerial()) {}

Scene::~Scene() {
    // Unloading: every behaviour that was enabled is disabled and every woken one destroyed, before any object
    // is freed, so the callbacks can still look at the rest of the scene.
    _tearingDown = true;
    // The loop walks a copy because OnDisable may change the root list.
    for (Transform* root : std::vector<Transform*>(_roots)) {
        std::vector<SceneObject*> subtree;
        CollectSubtree(&root->object(), subtree);
        for (SceneObject* o : subtree)
            for (const auto& c : o->_components)
                if (auto* b = c->As<Behaviour>()) b->CallDisable();
    }
    for (Behaviour* b : _behaviours)
        if (b) MarkDestroyed(*b);
    for (Behaviour* b : _behaviours)
        if (b) _engine.routines().StopAllOwnedBy(b->Handle());
    // These lists hold plain pointers into the objects, so they are emptied before the objects are
    // freed.
    _behaviours.clear();
    _roots.clear();
    _objects.clear();
}

// Wakes nothing itself. The object records its index in _objects so that DestroyObjectNow can
// remove it without searching.
SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject* raw = object.get();
    HierarchyChanged();
    raw->_sceneIndex = _objects.size();
    _objects.push_back(std::move(object));
    if (parent) {
        raw->_transform->_parent = parent;
        parent->_children.push_back(raw->_transform);
        // A child of an inactive parent starts inactive in the hierarchy too.
        raw->_activeInHierarchy = parent->object()._activeInHierarchy;
    } else {
        AddRoot(raw->_transform);
    }
    return raw;
}

SceneObject* Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    return SceneLoader::Instantiate(*this, prefab.Root(), prefab.File(), parent);
}

SceneObject* Scene::Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    // Place the tree before it wakes, so OnWake already sees the final placement.
    bool wasBuilding = _building;
    // While this flag is set, Behaviour::Activate returns at once. The old value is restored even
    // when loading throws; otherwise later activations would be ignored.
    _building = true;
    SceneObject* root = nullptr;
    try {
        root = SceneLoader::Instantiate(*this, prefab.Root(), prefab.File(), parent);
    } catch (...) {
        _building = wasBuilding;
        throw;
    }
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    _building = wasBuilding;
    // When an outer build is still in progress, waking the tree is left to it.
    if (!_building) root->WakeTree();
    return root;
}

void Scene::AddRoot(Transform* t, size_t index) {
    HierarchyChanged();
    // An index at or past the end appends; a smaller one inserts before the root now at that
    // place.
    if (index >= _roots.size())
        _roots.push_back(t);
    else
        _roots.insert(_roots.begin() + static_cast<std::ptrdiff_t>(index), t);
}

void Scene::RemoveRoot(Transform* t) {
    HierarchyChanged();
    _roots.erase(std::remove(_roots.begin(), _roots.end(), t), _roots.end());
}

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> out;
    out.reserve(_roots.size());
    for (Transform* t : _roots)
        out.push_back(&t->object());
    return out;
}

// For "Crane/Arm/Hook" the root must be named "Crane" and its transform is asked for "Arm/Hook".
// Roots may share a name, so a failed search below one moves on to the next; a path without a
// slash returns the first root that matches.
SceneObject* Scene::FindObject(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Transform* root : _roots) {
        if (root->object().Name() != first) continue;
        if (slash == std::string_view::npos) return &root->object();
        if (Transform* t = root->Find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

// Rebuilt only when marked dirty, in hierarchy order: an object's components come before those of
// its children. Transforms are left out, and inactive objects are included.
const std::vector<Scene::LookupEntry>& Scene::LookupList() const {
    if (!_lookupDirty) return _lookup;
    _lookup.clear();
    std::vector<const SceneObject*> stack;
    for (auto it = _roots.rbegin(); it != _roots.rend(); ++it)
        stack.push_back(&(*it)->object());
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->_components)
            if (!c->Is<Transform>()) _lookup.push_back(LookupEntry{&c->Class(), c.get()});
        const std::vector<Transform*>& children = o->transform().Children();
        // Pushed in reverse because the stack pops the last entry first: children A, B go in as B,
        // A, so A and its whole subtree are listed before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->object());
    }
    _lookupDirty = false;
    return _lookup;
}

void Scene::ForEachActiveObject(const std::function<void(SceneObject&)>& visit) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        // An inactive object ends the walk for its whole subtree.
        if (!o.ActiveInHierarchy()) return;
        visit(o);
        for (Transform* child : o.transform().Children())
            walk(child->object());
    };
    for (Transform* root : _roots)
        walk(root->object());
}

// Callbacks without a per-frame dispatch list give -1, which must not be used as an index.
int Scene::PhaseOf(uint32_t callbackBit) {
    switch (callbackBit) {
        case callback::Frame:
            return kFramePhase;
        case callback::AfterUpdates:
            return kAfterUpdatesPhase;
        case callback::PhysicsStep:
            return kPhysicsStepPhase;
        case callback::ImmediateGui:
            return kImmediateGuiPhase;
        default:
            return -1;
    }
}

// Adds one dispatch entry per frame phase the behaviour overrides, so one with OnFrame and
// OnPhysicsStep gets two. The slots stored here must match the list positions until Unregister or
// CompactBehaviours changes both.
void Scene::RegisterBehaviour(Behaviour* behaviour) {
    behaviour->_sceneSlot = static_cast<uint32_t>(_behaviours.size());
    _behaviours.push_back(behaviour);
    for (uint32_t bit :
         {callback::Frame, callback::AfterUpdates, callback::PhysicsStep, callback::ImmediateGui}) {
        if (!(behaviour->_callbacks & bit)) continue;
        const int phase = PhaseOf(bit);
        behaviour->_dispatchSlot[phase] = static_cast<uint32_t>(_dispatch[phase].size());
        _dispatch[phase].push_back(DispatchEntry{behaviour, false});
    }
    ++_behaviourCount;
    RefreshDispatch(*behaviour);
}

void Scene::RefreshDispatch(Behaviour& b) {
    // Holds per-frame callbacks back until the first frame has begun, and drops them on disable or
    // destruction. Whoever changes one of these three flags must call this again, or the entries
    // go stale.
    const bool due = b._enableCalled && b._hadFirstFrame && !b._destroyed;
    for (int phase = 0; phase < kPhaseCount; ++phase)
        if (b._dispatchSlot[phase] != Behaviour::kNoSlot) _dispatch[phase][b._dispatchSlot[phase]].due = due;
}

void Scene::QueueFirstFrame(Behaviour* behaviour) {
    behaviour->_firstFramePending = true;
    _firstFrameQueue.push_back(behaviour);
}

void Scene::WakeAll() {
    // Works on a copy, since OnWake may add or move roots; roots added meanwhile are not visited
    // by this loop.
    for (Transform* root : std::vector<Transform*>(_roots)) {
        Ref<Transform> alive(root);
        if (!alive) continue;
        root->object().WakeTree();
    }
}

void Scene::RunFirstFrames() {
    if (_firstFrameQueue.empty()) return;
    std::vector<Behaviour*> queue;
    // Behaviours enabled by the callbacks below land in the emptied member queue and wait for the
    // next call.
    queue.swap(_firstFrameQueue);
    // Behaviours destroyed while they waited left a null behind (see Unregister).
    std::erase(queue, nullptr);
    // Stable, so equal orders keep their queue order: orders 0, -5, 0 run as -5, then the two
    // zeros as they were queued.
    std::stable_sort(queue.begin(), queue.end(), [](const Behaviour* a, const Behaviour* b) {
        return a->_executionOrder < b->_executionOrder;
    });
    // Taken before any callback runs, so a behaviour that disappears during the loop shows up as
    // an empty reference.
    std::vector<Ref<Behaviour>> refs(queue.begin(), queue.end());
    for (size_t i = 0; i < queue.size(); ++i) {
        Behaviour* b = refs[i].Get();
        if (!b) continue;
        // Cleared before the checks, so that a behaviour skipped here can be queued again by
        // CallEnable.
        b->_firstFramePending = false;
        // A behaviour disabled before its first frame gets it when it is enabled again.
        if (b->_hadFirstFrame || b->_destroyed || !b->IsActiveAndEnabled()) continue;
        b->_hadFirstFrame = true;
        RefreshDispatch(*b);
        if (b->_callbacks & callback::FirstFrame) {
            try {
                b->OnFirstFrame();
            } catch (...) {
                LogCallbackError(*b, "OnFirstFrame");
            }
        }
        // Checked again because OnFirstFrame may have disabled the behaviour or deactivated its
        // object.
        if ((b->_callbacks & callback::FirstFrameRoutine) && refs[i] && b->IsActiveAndEnabled()) {
            try {
                b->StartRoutine(b->OnFirstFrameRoutine());
            } catch (...) {
                LogCallbackError(*b, "OnFirstFrameRoutine");
            }
        }
    }
}

void Scene::MarkDestroyed(Behaviour& b) {
    if (b._destroyed) return;
    // Set before OnDestroy, so a nested call returns early and the callback runs at most once. A
    // behaviour that never woke gets no OnDestroy.
    b._destroyed = true;
    RefreshDispatch(b);
    if (!b._woken || !(b._callbacks & callback::Destroy)) return;
    try {
        b.OnDestroy();
    } catch (...) {
        LogCallbackError(b, "OnDestroy");
    }
}

void Scene::LogCallbackError(const Behaviour& behaviour, const char* phase) {
    _engine.log().CurrentException(std::string(phase) + " of " + behaviour.Describe());
}

// Only queues the object, which stays usable until ProcessDestroys. Null, a repeated request and
// an object of another scene are ignored.
void Scene::Destroy(SceneObject* object) {
    if (!object || object->_destroyRequested || &object->scene() != this) return;
    object->_destroyRequested = true;
    _pendingObjects.push_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component) return;
    if (component->Is<Transform>()) {
        _engine.log().Warning("a Transform cannot be destroyed on its own; destroy its object instead (" +
                              component->object().Path() + ")");
        return;
    }
    _pendingComponents.push_back(component);
}

// Lists parents before their children; DestroyObjectNow relies on this when it walks the list
// backwards.
void Scene::CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
    out.push_back(object);
    for (Transform* child : object->transform().Children())
        CollectSubtree(&child->object(), out);
}

void Scene::ProcessDestroys() {
    // Destroy callbacks may ask for more destruction; keep going until nothing is pending.
    for (int guard = 0; guard < 64 && HasPendingDestroys(); ++guard) {
        // The requests move into references and the queue is cleared, so callbacks can add new
        // ones. A component queued twice is freed the first time and its second reference comes
        // back empty.
        std::vector<Ref<Component>> components(_pendingComponents.begin(), _pendingComponents.end());
        _pendingComponents.clear();
        for (const Ref<Component>& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            SceneObject& owner = c->object();
            if (auto* b = c->As<Behaviour>()) {
                if (b->_destroyed) continue;
                // Disable, destroy, stop routines and unregister must all precede the erase below,
                // which frees the component.
                b->CallDisable();
                MarkDestroyed(*b);
                _engine.routines().StopAllOwnedBy(b->Handle());
                Unregister(b);
            }
            HierarchyChanged();
            auto& list = owner._components;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }

        std::vector<Ref<SceneObject>> objects(_pendingObjects.begin(), _pendingObjects.end());
        _pendingObjects.clear();
        for (const Ref<SceneObject>& ref : objects) {
            if (SceneObject* o = ref.Get()) DestroyObjectNow(o);
        }
    }
    if (_behavioursDirty) CompactBehaviours();
}

void Scene::DestroyObjectNow(SceneObject* object) {
    HierarchyChanged();
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<Behaviour*> behaviours;
    for (SceneObject* o : subtree)
        for (const auto& c : o->_components)
            if (auto* b = c->As<Behaviour>()) behaviours.push_back(b);
    // Separate passes, so the whole subtree is disabled before its first OnDestroy, and nothing is
    // freed until the last one has returned.
    for (Behaviour* b : behaviours)
        b->CallDisable();
    for (Behaviour* b : behaviours)
        MarkDestroyed(*b);
    for (Behaviour* b : behaviours) {
        _engine.routines().StopAllOwnedBy(b->Handle());
        Unregister(b);
    }
    // Detach the root of the subtree, then free the objects deepest first.
    Transform& t = object->transform();
    if (Transform* parent = t.Parent()) {
        auto& siblings = parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
    } else {
        RemoveRoot(&t);
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = *it;
        size_t index = o->_sceneIndex;
        if (index < _objects.size() && _objects[index].get() == o) {
            // Removal swaps in the last object instead of shifting the rest: removing index 2 of 5
            // moves the object at 4 into 2 and updates its stored index. The order of _objects is
            // therefore not creation order.
            if (index != _objects.size() - 1) {
                std::swap(_objects[index], _objects.back());
                _objects[index]->_sceneIndex = index;
            }
            _objects.pop_back();
        }
    }
}

void Scene::Unregister(Behaviour* b) {
    // The queue must not keep a pointer that outlives the behaviour.
    if (b->_firstFramePending) {
        auto queued = std::find(_firstFrameQueue.begin(), _firstFrameQueue.end(), b);
        if (queued != _firstFrameQueue.end()) *queued = nullptr;
        b->_firstFramePending = false;
    }
    if (b->_sceneSlot == Behaviour::kNoSlot) return;
    // Entries are nulled rather than erased, so the slots stored by other behaviours stay right
    // until CompactBehaviours runs.
    _behaviours[b->_sceneSlot] = nullptr;
    b->_sceneSlot = Behaviour::kNoSlot;
    for (int phase = 0; phase < kPhaseCount; ++phase) {
        uint32_t& slot = b->_dispatchSlot[phase];
        if (slot != Behaviour::kNoSlot) _dispatch[phase][slot] = DispatchEntry{};
        slot = Behaviour::kNoSlot;
    }
    --_behaviourCount;
    _behavioursDirty = true;
}

// Closing holes shifts later entries, so their stored slots are rewritten: in A, null, C, the slot
// of C goes from 2 to 1. Relative order is kept, which preserves creation order.
void Scene::CompactBehaviours() {
    _behaviours.erase(std::remove(_behaviours.begin(), _behaviours.end(), nullptr), _behaviours.end());
    for (size_t i = 0; i < _behaviours.size(); ++i)
        _behaviours[i]->_sceneSlot = static_cast<uint32_t>(i);
    for (int phase = 0; phase < kPhaseCount; ++phase) {
        auto& list = _dispatch[phase];
        std::erase_if(list, [](const DispatchEntry& e) { return e.behaviour == nullptr; });
        for (size_t i = 0; i < list.size(); ++i)
            list[i].behaviour->_dispatchSlot[phase] = static_cast<uint32_t>(i);
    }
    _behavioursDirty = false;
}

}  // namespace haul::engine
