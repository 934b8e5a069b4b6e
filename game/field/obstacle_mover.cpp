/*
 * Moves an obstacle by computing its pose from a count of fixed steps and handing it to a
 * kinematic body. OnSyncStart records the placed pose, puts the obstacle at the loop's start and
 * lays the track; the start signal then lets OnPhysicsStep count and move. Every pose comes from
 * PoseAt, which builds on the recorded one, so rounding errors do not pile up from step to step.
 */
#include "game/field/obstacle_mover.h"

#include <algorithm>
#include <cmath>

#include "framework/signals/level_signals.h"
#include "framework/signals/signal_bus.h"
#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/physics/collider.h"

namespace haul::game {

namespace {
// The track: strips this wide, a hair above the ground so that it is drawn over it.
constexpr float kTrackWidth = 0.28f;
constexpr float kTrackHeight = 0.02f;
constexpr float kTrackLift = 0.012f;
}  // namespace

std::vector<std::string> ObstacleMover::Problems() const {
    std::vector<std::string> problems;
    // The negated comparison catches NaN as well as zero and negative periods.
    if (!(Period > 0) || !std::isfinite(Period))
        problems.push_back("an ObstacleMover needs a Period above 0 seconds, got " + std::to_string(Period));
    if (Path.empty() && Spin == 0)
        problems.push_back("an ObstacleMover with no Path and no Spin never moves");
    const auto* body = object().GetComponent<engine::RigidBody>();
    if (!body || !body->IsKinematic())
        problems.push_back(
            "an ObstacleMover moves through a kinematic RigidBody on its object, and this one has none");
    return problems;
}

void ObstacleMover::OnSyncStart() {
    // Recorded before the transform is changed below: PoseAt adds its offset to this place, and
    // LayTrack draws from it.
    _startPosition = transform().Position();
    _startRotation = transform().Rotation();
    if (SignalBus) SignalBus->Sub<framework::OnStartLevel>(this, &ObstacleMover::OnStartLevel);
    // At the loop's start from the first frame on (the Phase may put it elsewhere than it was placed).
    const Pose start = PoseAt(0);
    transform().SetPosition(start.position);
    transform().SetRotation(start.rotation);
    LayTrack();
    if (!_body || !_body->IsKinematic())
        engine().log().Error("obstacle " + object().Path() +
                             " needs a kinematic RigidBody to move; it stays where it stands");
}

void ObstacleMover::OnStartLevel() {
    _started = true;
}

void ObstacleMover::OnPhysicsStep() {
    if (!_started || !_body || !_body->IsKinematic()) return;
    // Counted before the pose is taken, so the first step already aims one step ahead. With steps
    // of 0.02 s, the 50th aims at 1 s.
    ++_steps;
    // Where the loop is at the end of this step.
    const Pose pose = PoseAt(static_cast<double>(_steps) * time().fixedDeltaTime);
    _body->MovePosition(pose.position);
    _body->MoveRotation(pose.rotation);
}

// Walks the closed loop by distance. With the single point (4, 0, 0) the loop is 8 long; a share
// of 0.75 is 6 along it, which leaves 2 of the 4 back, so the offset is x 2.
engine::Vec3 ObstacleMover::OffsetAt(double share) const {
    if (Path.empty()) return engine::Vec3(0);
    // The loop: the start place, every point of the path, and back to the start.
    std::vector<engine::Vec3> points{engine::Vec3(0)};
    points.insert(points.end(), Path.begin(), Path.end());
    points.push_back(engine::Vec3(0));
    double total = 0;
    for (size_t i = 1; i < points.size(); ++i)
        total += glm::distance(points[i - 1], points[i]);
    // Points that all lie on the start place make a loop without length, and so no slide.
    if (!(total > 0)) return engine::Vec3(0);
    double along = share * total;
    for (size_t i = 1; i < points.size(); ++i) {
        const double leg = glm::distance(points[i - 1], points[i]);
        // The last leg takes whatever distance is left, so rounding cannot run past the end of the
        // loop.
        if (along <= leg || i + 1 == points.size()) {
            double s = leg > 0 ? std::clamp(along / leg, 0.0, 1.0) : 1.0;
            // Smoothstep within the leg: a quarter of the way becomes 0.15625, while 0, a half and
            // 1 stay as they are.
            if (Ease) s = s * s * (3 - 2 * s);
            return points[i - 1] + (points[i] - points[i - 1]) * static_cast<float>(s);
        }
        along -= leg;
    }
    return engine::Vec3(0);
}

ObstacleMover::Pose ObstacleMover::PoseAt(double seconds) const {
    // With a Period of 4 and a Phase of 0.25, 3 seconds make exactly one loop. Without a positive
    // Period only the Phase counts, and the pose never changes.
    const double loops = (Period > 0 ? seconds / Period : 0) + Phase;
    // Rounding down keeps the share from 0 up to 1 for a negative Phase too: -0.25 gives 0.75.
    const double share = loops - std::floor(loops);
    Pose pose;
    pose.position = _startPosition + OffsetAt(share);
    // The angle uses all loops, not the share, so a Spin of 90 carries on from 90 to 180 degrees
    // instead of jumping back at each new loop. The remainder is taken in double, before narrowing
    // to float, to keep long runs precise.
    const double degrees = std::fmod(static_cast<double>(Spin) * loops, 360.0);
    // Multiplied from the left, the spin turns about the world's vertical however the obstacle was
    // placed.
    pose.rotation = engine::AngleAxis(static_cast<float>(degrees), engine::Vec3(0, 1, 0)) * _startRotation;
    return pose;
}

void ObstacleMover::LayTrack() {
    if (!_trackMaterial) return;
    engine::Transform* parent = transform().Parent();
    auto piece = [&](const std::string& name, engine::MeshKind mesh, const engine::Vec3& at,
                     const engine::Quat& rotation, const engine::Vec3& scale) {
        // The pieces hang under the obstacle's parent, not under the obstacle, and so stay put
        // when it moves.
        engine::SceneObject* o = scene().CreateObject(object().Name() + " " + name, parent);
        o->transform().SetPosition(at);
        o->transform().SetRotation(rotation);
        o->transform().SetLocalScale(scale);
        auto* renderer = o->AddComponent<engine::MeshRenderer>();
        renderer->Mesh = mesh;
        renderer->SharedMaterial = _trackMaterial;
        renderer->CastShadows = false;
    };
    // Taken from the recorded place, since the Phase may already have moved the transform. Heights
    // are dropped here and for the path's points, so the track lies flat.
    const engine::Vec3 ground(_startPosition.x, kTrackLift, _startPosition.z);
    if (!Path.empty()) {
        std::vector<engine::Vec3> points{engine::Vec3(0)};
        points.insert(points.end(), Path.begin(), Path.end());
        for (size_t i = 0; i < points.size(); ++i) {
            const engine::Vec3 a = ground + engine::Vec3(points[i].x, 0, points[i].z);
            const engine::Vec3 b = ground + engine::Vec3(points[(i + 1) % points.size()].x, 0,
                                                         points[(i + 1) % points.size()].z);
            // A disc at each point, a strip along each leg (a back-and-forth slide draws its one leg once).
            piece("Stop " + std::to_string(i), engine::MeshKind::Cylinder, a, engine::Quat(1, 0, 0, 0),
                  engine::Vec3(kTrackWidth * 2.2f, kTrackHeight * 0.5f, kTrackWidth * 2.2f));
            if (points.size() == 2 && i == 1) break;
            const engine::Vec3 leg = b - a;
            const float length = glm::length(leg);
            // Points this close give no usable direction for a strip.
            if (length < 1e-3f) continue;
            // The strip's length runs along z, so yaw is measured from z: a leg along +x gives 90
            // degrees.
            const float yaw = glm::degrees(std::atan2(leg.x, leg.z));
            piece("Leg " + std::to_string(i), engine::MeshKind::Box, (a + b) * 0.5f,
                  engine::AngleAxis(yaw, engine::Vec3(0, 1, 0)),
                  engine::Vec3(kTrackWidth, kTrackHeight, length));
        }
    }
    if (Spin != 0) {
        // The disc the turning obstacle sweeps: as wide as its collider reaches from its centre.
        float reach = 1;
        if (const auto* collider = object().GetComponent<engine::Collider>()) {
            const physics::Aabb bounds = collider->WorldBounds();
            const engine::Vec3 half = (bounds.max - bounds.min) * 0.5f;
            // Half the diagonal of the bounds on the ground, so the corners are covered: bounds of
            // 4 by 3 give a reach of 2.5. It is never less than 0.5, and stays 1 without a
            // collider.
            reach = std::max(0.5f, std::hypot(half.x, half.z));
        }
        piece("Sweep", engine::MeshKind::Cylinder, ground, engine::Quat(1, 0, 0, 0),
              engine::Vec3(reach * 2, kTrackHeight * 0.5f, reach * 2));
    }
}

}  // namespace haul::game
