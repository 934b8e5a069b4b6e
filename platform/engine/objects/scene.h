#pragma once
// A scene owns its objects. Destruction is deferred to the end of the frame; unloading a scene destroys all of
// its objects, so every Ref into it reads as empty afterwards.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/objects/extensions.h"
#include "platform/engine/objects/scene_object.h"

namespace haul::engine {

class Engine;
class Prefab;

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex, std::string path);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return _engine; }
    HandleTable& Handles() const { return _handles; }
    // What other libraries keep for this scene; it goes with the scene, after its objects.
    Extensions& extensions() { return _extensions; }
    const Extensions& extensions() const { return _extensions; }
    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    const std::string& Path() const { return _path; }
    // Unique per scene instance of its engine (a reloaded scene gets a new one).
    uint64_t Serial() const { return _serial; }

    // A new active root object (or child of `parent`). Components added to it wake at once.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Builds a copy of the prefab's object tree; it wakes inside this call when it ends up active.
    SceneObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    SceneObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr);

    // Deferred to the end of the frame; the object and its descendants.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);

    std::vector<SceneObject*> Roots() const;
    size_t ObjectCount() const { return _objects.size(); }
    // By path of names from a root: "Level/Gates/Gate1".
    SceneObject* FindObject(std::string_view path) const;

    // Scene-wide lookups on active objects only: root by root in scene order, each depth-first.
    template <class T>
    T* FindComponent() const;
    template <class T>
    std::vector<T*> FindComponents() const;
    // The objects, components, their order or their parents changed: lookups list the scene anew.
    void HierarchyChanged() { _lookupDirty = true; }
    void ForEachActiveObject(const std::function<void(SceneObject&)>& visit) const;

    // Objects built while building is true do not wake until WakeAll (the scene loader's two passes).
    bool IsBuilding() const { return _building; }
    void SetBuilding(bool building) { _building = building; }
    // Wakes and enables every component of every active object, in hierarchy order.
    void WakeAll();

    // Engine frame phases.
    void RunFirstFrames();
    // Calls `call` on every active and enabled behaviour that overrides the callback bit and has had its first
    // frame, in creation order; an exception is logged and the walk goes on.
    template <class F>
    void ForEachBehaviour(uint32_t callbackBit, const char* phase, F&& call);
    void ProcessDestroys();
    bool HasPendingDestroys() const { return !_pendingObjects.empty() || !_pendingComponents.empty(); }

    size_t BehaviourCount() const { return _behaviourCount; }

private:
    friend class SceneObject;
    friend class Transform;
    friend class Behaviour;

    void AddRoot(Transform* t, size_t index = static_cast<size_t>(-1));
    void RemoveRoot(Transform* t);
    void RegisterBehaviour(Behaviour* behaviour);
    // A behaviour's callbacks are due once it is enabled on an active object and has had its first frame.
    void RefreshDispatch(Behaviour& behaviour);
    void QueueFirstFrame(Behaviour* behaviour);
    void DestroyObjectNow(SceneObject* object);
    void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out);
    void CompactBehaviours();
    void Unregister(Behaviour* behaviour);
    // Flags the behaviour destroyed and calls its OnDestroy once, if it ever woke.
    void MarkDestroyed(Behaviour& behaviour);
    void LogCallbackError(const Behaviour& behaviour, const char* phase);
    // Scene-wide lookups read one flat list of every component but the transforms, in lookup order, kept until
    // the hierarchy changes; whether an object is active is asked per match.
    struct LookupEntry {
        const ClassInfo* type;
        Component* component;
    };
    const std::vector<LookupEntry>& LookupList() const;
    template <class T>
    static constexpr bool kFlatLookup = LookupClass<T>().depth > 0 && !std::is_same_v<T, Transform>;

    Engine& _engine;
    HandleTable& _handles;
    std::string _name;
    int _buildIndex;
    std::string _path;
    uint64_t _serial;
    bool _building = false;
    bool _tearingDown = false;
    ComponentPools _pools;  // before the objects: they go first
    Extensions _extensions;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<Transform*> _roots;
    std::vector<Behaviour*> _behaviours;  // creation order; destroyed entries are null until compacted
    // Per frame phase, the behaviours that override its callback, in creation order (null once destroyed),
    // each with whether its callbacks are due, so the walk reads one list and touches only those it calls.
    enum Phase { kFramePhase, kAfterUpdatesPhase, kPhysicsStepPhase, kImmediateGuiPhase, kPhaseCount };
    static_assert(kPhaseCount == Behaviour::kDispatchPhases);
    static int PhaseOf(uint32_t callbackBit);
    static constexpr size_t kWalkAhead = 16;
    struct DispatchEntry {
        Behaviour* behaviour = nullptr;
        bool due = false;
    };
    std::vector<DispatchEntry> _dispatch[kPhaseCount];
    size_t _behaviourCount = 0;
    bool _behavioursDirty = false;
    std::vector<Behaviour*> _firstFrameQueue;
    std::vector<SceneObject*> _pendingObjects;
    std::vector<Component*> _pendingComponents;
    mutable std::vector<LookupEntry> _lookup;
    mutable bool _lookupDirty = true;
};

// --- templates -------------------------------------------------------------------------------------------------

template <class T>
T* Scene::FindComponent() const {
    if constexpr (kFlatLookup<T>) {
        constexpr const ClassInfo& wanted = LookupClass<T>();
        for (const LookupEntry& e : LookupList())
            if (e.type->IsA(wanted) && e.component->object().ActiveInHierarchy())
                return static_cast<T*>(e.component);
    } else {
        for (Transform* root : _roots)
            if (T* t = root->object().FirstInTree<T>(false)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindComponents() const {
    std::vector<T*> out;
    if constexpr (kFlatLookup<T>) {
        constexpr const ClassInfo& wanted = LookupClass<T>();
        for (const LookupEntry& e : LookupList())
            if (e.type->IsA(wanted) && e.component->object().ActiveInHierarchy())
                out.push_back(static_cast<T*>(e.component));
    } else {
        for (Transform* root : _roots)
            root->object().AppendInTree<T>(false, out);
    }
    return out;
}

template <class F>
void Scene::ForEachBehaviour(uint32_t callbackBit, const char* phase, F&& call) {
    // Callbacks may add behaviours (the lists grow, those added wait for the next walk) or remove them.
    if (const int dispatch = PhaseOf(callbackBit); dispatch >= 0) {
        std::vector<DispatchEntry>& list = _dispatch[dispatch];
        const size_t count = list.size();
        for (size_t i = 0; i < count; ++i) {
            // The behaviours sit apart in memory: fetch the ones a few steps ahead while this one runs.
            if (i + kWalkAhead < count) __builtin_prefetch(list[i + kWalkAhead].behaviour);
            if (!list[i].due) continue;
            Behaviour* b = list[i].behaviour;
            try {
                call(*b);
            } catch (...) {
                LogCallbackError(*b, phase);
            }
        }
        return;
    }
    const size_t count = _behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = _behaviours[i];
        if (!b || !(b->_callbacks & callbackBit) || !b->_hadFirstFrame || !b->_enabled ||
            !b->object().ActiveInHierarchy())
            continue;
        try {
            call(*b);
        } catch (...) {
            LogCallbackError(*b, phase);
        }
    }
}

}  // namespace haul::engine
