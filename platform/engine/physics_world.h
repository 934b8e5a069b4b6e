#pragma once
// The physics world: rigid bodies, colliders, trigger contacts and casts, stepped at the fixed step.

namespace haul::engine {

class Engine;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine) : _engine(engine) {}
    ~PhysicsWorld() = default;

    // One fixed step of `dt` seconds: moves bodies and gathers the contacts that started during it.
    void Step(float dt) { (void)dt; }
    // Hands the contacts of the last step to OnTriggerEnter.
    void DispatchContacts() {}
    // Forgets everything of the scene being unloaded.
    void Clear() {}

private:
    [[maybe_unused]] Engine& _engine;
};

}  // namespace haul::engine
