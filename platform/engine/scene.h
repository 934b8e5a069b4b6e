#pragma once
// A scene owns its objects. Destruction is deferred to the end of the frame; unloading a scene destroys all of
// its objects, so every Ref into it reads as empty afterwards.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene_object.h"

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
    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    const std::string& Path() const { return _path; }
    // Unique per scene instance in this process (a reloaded scene gets a new one).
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
    void QueueFirstFrame(Behaviour* behaviour);
    void DestroyObjectNow(SceneObject* object);
    void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out);
    void CompactBehaviours();
    void Unregister(Behaviour* behaviour);
    // Flags the behaviour destroyed and calls its OnDestroy once, if it ever woke.
    void MarkDestroyed(Behaviour& behaviour);
    static void LogCallbackError(const Behaviour& behaviour, const char* phase);

    Engine& _engine;
    std::string _name;
    int _buildIndex;
    std::string _path;
    uint64_t _serial;
    bool _building = false;
    bool _tearingDown = false;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<Transform*> _roots;
    std::vector<Behaviour*> _behaviours;  // creation order; destroyed entries are null until compacted
    // Per frame phase, the behaviours that override its callback, in creation order (null once destroyed).
    enum Phase { kFramePhase, kAfterUpdatesPhase, kPhysicsStepPhase, kImmediateGuiPhase, kPhaseCount };
    static int PhaseOf(uint32_t callbackBit);
    std::vector<Behaviour*> _dispatch[kPhaseCount];
    size_t _behaviourCount = 0;
    bool _behavioursDirty = false;
    std::vector<Behaviour*> _firstFrameQueue;
    std::vector<SceneObject*> _pendingObjects;
    std::vector<Component*> _pendingComponents;
};

// --- templates -------------------------------------------------------------------------------------------------

template <class T>
T* Scene::FindComponent() const {
    for (Transform* root : _roots) {
        if (T* t = root->object().GetComponentInChildren<T>(false)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindComponents() const {
    std::vector<T*> out;
    for (Transform* root : _roots)
        for (T* t : root->object().GetComponentsInChildren<T>(false))
            out.push_back(t);
    return out;
}

template <class F>
void Scene::ForEachBehaviour(uint32_t callbackBit, const char* phase, F&& call) {
    const int dispatch = PhaseOf(callbackBit);
    std::vector<Behaviour*>& list = dispatch >= 0 ? _dispatch[dispatch] : _behaviours;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i];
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
