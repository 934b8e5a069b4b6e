#pragma once
// Rope heads: the free end of a rope, a rigid body with a trigger, and its knot. The player drags the ally head
// (through InputSystem); the enemy head travels its waypoint path once the level starts. While its rope is in
// Move, a head that touches its own side's leader hooks him.

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "framework/di/injected_mono.h"
#include "framework/flow/start_menu.h"
#include "game/common/shared_types.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/rigid_body.h"
#include "platform/tween/tween_path.h"

namespace haul::game {

class Configs;
class RopeHandler;

// Marks the object that shows the knot at the rope's end.
class Knot : public engine::Behaviour {
    HAUL_COMPONENT(Knot, engine::Behaviour);
};

class RopeHead : public framework::InjectedMono {
    HAUL_COMPONENT(RopeHead, framework::InjectedMono);

public:
    engine::Ref<game::RopeHandler> RopeHandler;

    // The rope is in Wait, Reset or Move.
    bool EnabledMove() const;
    void StartMove();
    // One frame's worth of head movement.
    virtual void Move() = 0;
    void EndMove();
    void DisableKnot();
    void EnableKnot();
    void SetKinematic(bool enable);
    engine::RigidBody* Body() const { return Rigidbody.Get(); }

protected:
    RopeHead() = default;
    framework::Get<engine::RigidBody> Rigidbody;
    framework::GetChild<game::Knot> Knot;
    framework::In<game::Configs> Configs;
};

class AllyRopeHead : public RopeHead {
    HAUL_COMPONENT(AllyRopeHead, RopeHead);

public:
    // The longest way the head goes in one frame, however slow the frame.
    static constexpr float kMaxFrameStep = 5.0f;
    // How far behind the finger the head plays the drag, in seconds of the fixed-step clock.
    static constexpr double kFollowDelay = 0.1;

    // The drag input hands the head the drag frame by frame as the finger made it: Grab in the frame of the
    // press, Move in every frame of the hold (the places the finger passed, when it passed them, or where it
    // is when the frame brought none), LetGo in the frame of the release. The fixed steps play it
    // kFollowDelay behind the finger, at its own times: at the press the rope starts moving (StartMove); each
    // step goes RopeHeadSpeed x the fixed step (at most kMaxFrameStep over a frame) towards where the finger
    // was kFollowDelay before the step's end, never closer than 2 units to the z of its reach (see _reach) and stopping at
    // obstacles; at the release the rope is let go (EndMove), or, with `goOnToRelease`, the head goes on to
    // the release point at its speed first and is let go there (unless it hooks the leader on the way). A
    // frame of a tenth of a second has brought every place of the finger by then, so the head goes the same
    // way, step for step, at any frame rate from ten frames a second up.
    void Grab();
    void Move() override;
    void LetGo(bool goOnToRelease);
    // A drag handed over is still being played (or the head is on its way to the release point).
    bool IsPlayingDrag() const { return _following || !_events.empty() || _finish.has_value(); }
    // Where the pointer at `screen` (pixels) points on the field for this head, seen through the camera of the
    // picture at `when` on the fixed steps' clock (now, when not given): a finger's place is read with the
    // picture it was made on, so that a slow frame, whose places came while the camera moved, reads them as
    // a fast one would.
    engine::Vec3 FieldPoint(engine::Vec2 screen, std::optional<double> when = std::nullopt) const;
    // The pixel of `world` in the camera as it stood at `when` (what FieldPoint reads back).
    engine::Vec2 ScreenPoint(const engine::Vec3& world, double when) const;
    void OnPhysicsStep() override;
    // One frame's worth of movement towards a point of the field, as a drag to it would move the head.
    void MoveTowards(const engine::Vec3& point);
    void OnTriggerEnter(engine::Collider& other) override;
    // The z the head is kept 2 units short of: its reach's, else its parent's.
    float _maxZPos() const;
    // Where the head was last sent.
    const engine::Vec3& TargetPosition() const { return _targetPos; }

    template <class B>
    static void Reflect(B& type) {
        type.Field("_reach", &AllyRopeHead::_reach);
    }

private:
    struct TimedPoint {
        double time = 0;  // on the fixed-step clock
        engine::Vec3 point{0};
    };
    struct DragEvent {
        enum class Kind { Grab, LetGo, GoOnToRelease } kind;
        double time = 0;
        engine::Vec3 point{0};  // the release point
    };
    struct CameraPose {
        double time = 0;
        engine::Vec3 position{0};
        engine::Quat rotation{1, 0, 0, 0};
    };
    // The main camera as the picture of the moment `when` showed it: where it stood a fixed step before,
    // between the places the fixed steps found it in.
    CameraPose CameraAt(double when) const;
    // Notes where the camera stands at this step (after its own step).
    void NoteCamera();
    // A sample's time on the fixed-step clock.
    double ClockOf(const engine::PointerSample& sample) const;
    // When the frame's first (or last) sample of `kind` came; the frame's end when there is none.
    double SampleTime(engine::InputEvent::Kind kind, bool first) const;
    // Where the finger was at `time`; none before the drag's first place.
    std::optional<engine::Vec3> FingerAt(double time) const;
    // One fixed step towards `target`; false when the head could not get any closer.
    bool Step(const engine::Vec3& target);
    void StopPlaying();

    engine::Vec3 _targetPos{0};
    // How far the head may be dragged, for a level whose leader stands beyond the rope's base: an object
    // further on (the battle line); none: the head's parent, the rope's base.
    engine::Ref<engine::Transform> _reach;
    std::deque<TimedPoint> _way;
    std::deque<DragEvent> _events;
    std::deque<CameraPose> _cameraPoses;
    bool _following = false;
    std::optional<engine::Vec3> _finish;
};

// The enemy's path: the world positions of its waypoint objects, in order.
class EnemyWayPoints : public engine::Behaviour {
    HAUL_COMPONENT(EnemyWayPoints, engine::Behaviour);

public:
    std::vector<engine::Vec3> GetWayPoints() const;
    template <class B>
    static void Reflect(B& type) {
        type.Field("_wayPoints", &EnemyWayPoints::_wayPoints);
    }

private:
    std::vector<engine::Ref<engine::Transform>> _wayPoints;
};

// Hands out its points once each, in random order, before any repeats.
class WayPoints : public engine::Behaviour {
    HAUL_COMPONENT(WayPoints, engine::Behaviour);

public:
    // nullptr when the list is empty.
    engine::Transform* GetWayPoint();
    template <class B>
    static void Reflect(B& type) {
        type.Field("_wayPoints", &WayPoints::_wayPoints);
    }

private:
    std::vector<engine::Ref<engine::Transform>> _wayPoints;
    std::vector<engine::Ref<engine::Transform>> _tempWayPoints;
};

// The enemy's head travels its waypoints from the level's start: a Catmull-Rom curve through them (from where
// the head stands), over BotRopeMoveTime with the tweens' default ease, played on the fixed-step clock so that
// it goes the same way at any frame rate.
class EnemyRopeHead : public RopeHead {
    HAUL_COMPONENT(EnemyRopeHead, RopeHead);

public:
    void OnSyncAfterStart() override;
    void Move() override {}
    // One fixed step along the path: the head stands where the path is at the step's end.
    void OnPhysicsStep() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // The head is on its way along the waypoints (or sets off at the next fixed step).
    bool IsOnPath() const { return _pathPending || _pathStart.has_value(); }

private:
    void OnStartLevel();
    // The path from where the head stands; false (said once) without waypoints.
    bool StartPath();

    framework::Find<game::EnemyWayPoints> _enemyWayPoints;
    framework::Find<framework::StartMenu> _startMenu;
    tween::TweenPath _path;
    bool _pathPending = false;
    std::optional<double> _pathStart;  // the fixed-step clock when the head sets off
};

}  // namespace haul::game
