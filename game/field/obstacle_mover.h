#pragma once
// A post or wall that moves on a loop of its own. It slides from where it stands through the points of Path
// (offsets from that place, along the world's axes) and back again, and turns by Spin degrees about the
// vertical, once round the loop every Period seconds; Phase is the share of the loop it starts at. The slide
// keeps one speed along the loop and, with Ease, slows into each point and out of it again.
//
// Its pose is a function of the fixed-step time since the level started (OnStartLevel) and nothing else: at
// the k-th fixed step after the start it stands where the loop is after k fixed steps, so it goes the same way
// at any frame rate and in every attempt. Before the start it stands at the loop's start. It moves through a
// kinematic RigidBody on its object, so the physics world places its collider anew at every step and the ropes,
// the rope ends and the leaders meet it where it is.
//
// When the scene starts it lays its track on the ground beside it (not moving with it): a strip along each leg
// of the slide and a disc under a turning one, so the start card already shows what will move and where.

#include <memory>
#include <string>
#include <vector>

#include "framework/di/injected_mono.h"
#include "platform/engine/components/material.h"
#include "platform/engine/physics/rigid_body.h"

namespace haul::game {

class ObstacleMover : public framework::InjectedMono {
    HAUL_COMPONENT(ObstacleMover, framework::InjectedMono);

public:
    std::vector<engine::Vec3> Path;
    float Period = 4;
    float Spin = 0;
    float Phase = 0;
    bool Ease = true;

    template <class B>
    static void Reflect(B& type) {
        type.Field("Path", &ObstacleMover::Path)
            .Field("Period", &ObstacleMover::Period)
            .Field("Spin", &ObstacleMover::Spin)
            .Field("Phase", &ObstacleMover::Phase)
            .Field("Ease", &ObstacleMover::Ease)
            .Field("_trackMaterial", &ObstacleMover::_trackMaterial);
    }

    struct Pose {
        engine::Vec3 position{0};
        engine::Quat rotation{1, 0, 0, 0};
    };
    // Where the loop puts the obstacle `seconds` after the level's start.
    Pose PoseAt(double seconds) const;
    // Fixed steps since the level's start; 0 before it.
    long long StepsSinceStart() const { return _steps; }
    bool Started() const { return _started; }

    // What is wrong with its authored values or its object, one line each.
    std::vector<std::string> Problems() const;

    void OnSyncStart() override;
    void OnPhysicsStep() override;

private:
    void OnStartLevel();
    void LayTrack();
    // The slide's offset from the start place at `share` (0..1) of the loop.
    engine::Vec3 OffsetAt(double share) const;

    framework::Get<engine::RigidBody> _body;
    std::shared_ptr<engine::Material> _trackMaterial;
    engine::Vec3 _startPosition{0};
    engine::Quat _startRotation{1, 0, 0, 0};
    bool _started = false;
    long long _steps = 0;
};

}  // namespace haul::game
