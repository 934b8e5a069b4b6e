#include "game/rope/rope_head.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "framework/flow/start_menu.h"
#include "framework/utils/list_extension_methods.h"
#include "game/character/first_character.h"
#include "game/config/general_configs.h"
#include "game/rope/rope_handler.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics/collider.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_runner.h"

namespace haul::game {

bool RopeHead::EnabledMove() const {
    const game::RopeHandler* handler = RopeHandler.Get();
    if (!handler) return false;
    return handler->State == RopeState::Wait || handler->State == RopeState::Reset ||
           handler->State == RopeState::Move;
}

void RopeHead::StartMove() {
    if (game::RopeHandler* handler = RopeHandler.Get()) {
        handler->State = RopeState::Move;
        handler->StartLenRope();
    }
}

void RopeHead::EndMove() {
    if (game::RopeHandler* handler = RopeHandler.Get()) handler->StartResetRope();
}

void RopeHead::DisableKnot() {
    if (Knot) Knot->object().SetActive(false);
    if (Rigidbody) Rigidbody->SetKinematic(true);
    if (game::RopeHandler* handler = RopeHandler.Get()) handler->StartResetRope();
}

void RopeHead::EnableKnot() {
    if (Knot) Knot->object().SetActive(true);
    if (Rigidbody) Rigidbody->SetKinematic(false);
}

void RopeHead::SetKinematic(bool enable) {
    if (Rigidbody) Rigidbody->SetKinematic(enable);
}

float AllyRopeHead::_maxZPos() const {
    if (const engine::Transform* reach = _reach.Get()) return reach->Position().z;
    const engine::Transform* parent = transform().Parent();
    return parent ? parent->Position().z : transform().Position().z;
}

void AllyRopeHead::NoteCamera() {
    if (!Camera) return;
    const engine::Transform& eye = Camera->transform();
    _cameraPoses.push_back({engine().FixedClock(), eye.Position(), eye.Rotation()});
    // A slow frame's places are at most a few tenths of a second old.
    while (_cameraPoses.size() > 2 && _cameraPoses[1].time < _cameraPoses.back().time - 0.5)
        _cameraPoses.pop_front();
}

AllyRopeHead::CameraPose AllyRopeHead::CameraAt(double moment) const {
    // The picture a finger's place was made on: the camera a fixed step before, which the steps have always
    // reached by the frame that brings the place, at any frame rate.
    const double when = moment - time().fixedDeltaTime;
    if (_cameraPoses.empty()) {
        // Before any step: the camera as it stands.
        const engine::Transform& eye = Camera->transform();
        return {when, eye.Position(), eye.Rotation()};
    }
    if (when >= _cameraPoses.back().time - 1e-9) return _cameraPoses.back();
    if (when <= _cameraPoses.front().time) return _cameraPoses.front();
    auto after = std::upper_bound(_cameraPoses.begin(), _cameraPoses.end(), when,
                                  [](double t, const CameraPose& p) { return t < p.time; });
    const CameraPose& a = *(after - 1);
    const CameraPose& b = *after;
    const float share = static_cast<float>((when - a.time) / std::max(1e-9, b.time - a.time));
    return {when, glm::mix(a.position, b.position, share), glm::slerp(a.rotation, b.rotation, share)};
}

engine::Vec3 AllyRopeHead::FieldPoint(engine::Vec2 screen, std::optional<double> when) const {
    const engine::Vec3 head = transform().Position();
    // The pointer's ray from the camera where it stood then.
    const CameraPose then = CameraAt(when.value_or(engine().FixedClock()));
    const engine::Ray ray = Camera->ScreenPointToRay(screen, then.position, then.rotation);
    // The pointer projected onto the field: the horizontal plane through the head. (The plane facing the camera
    // through the head is the same for a camera looking straight down; for the game's tilted camera it runs into
    // the ground, and the head would sink below the field instead of reaching its leader.)
    engine::Vec3 point;
    const float t = std::fabs(ray.direction.y) > 1e-4f ? (head.y - ray.origin.y) / ray.direction.y : -1.0f;
    if (t > 0) {
        point = ray.GetPoint(t);
    } else {
        const float depth = Camera->WorldToScreenPoint(head).z;
        point = Camera->ScreenToWorldPoint(engine::Vec3(screen, depth));
    }
    if (point.z > _maxZPos() - 2.0f) point.z = _maxZPos() - 2.0f;
    return point;
}

engine::Vec2 AllyRopeHead::ScreenPoint(const engine::Vec3& world, double when) const {
    if (!Camera) return engine::Vec2(0);
    const CameraPose then = CameraAt(when);
    const engine::Vec3 s = Camera->WorldToScreenPoint(world, then.position, then.rotation);
    return {s.x, s.y};
}

double AllyRopeHead::ClockOf(const engine::PointerSample& sample) const {
    return engine().FixedClockOf(sample.time);
}

double AllyRopeHead::SampleTime(engine::InputEvent::Kind kind, bool first) const {
    std::optional<engine::PointerSample> found;
    for (const engine::PointerSample& sample : input().PointerSamples())
        if (sample.kind == kind && (!found || !first)) found = sample;
    return found ? ClockOf(*found) : engine().FixedClock();
}

void AllyRopeHead::Grab() {
    _events.push_back({DragEvent::Kind::Grab, SampleTime(engine::InputEvent::Kind::PointerDown, false), {}});
}

void AllyRopeHead::Move() {
    if (!Camera) return;
    const std::span<const engine::PointerSample> samples = input().PointerSamples();
    if (samples.empty()) {
        // The finger held still all the frame.
        if (input().PointerHeld())
            _way.push_back({engine().FixedClock(), FieldPoint(input().PointerPosition())});
        return;
    }
    // The places the finger passed while down, when it passed them.
    for (const engine::PointerSample& sample : samples)
        if (sample.held) _way.push_back({ClockOf(sample), FieldPoint(sample.position, ClockOf(sample))});
}

void AllyRopeHead::LetGo(bool goOnToRelease) {
    const double when = SampleTime(engine::InputEvent::Kind::PointerUp, true);
    std::optional<engine::Vec3> release;
    for (const engine::PointerSample& sample : input().PointerSamples())
        if (sample.kind == engine::InputEvent::Kind::PointerUp && !release)
            release = FieldPoint(sample.position, ClockOf(sample));
    _events.push_back({goOnToRelease ? DragEvent::Kind::GoOnToRelease : DragEvent::Kind::LetGo, when,
                       release.value_or(FieldPoint(input().PointerPosition()))});
}

std::optional<engine::Vec3> AllyRopeHead::FingerAt(double when) const {
    std::optional<engine::Vec3> point;
    for (size_t i = 0; i < _way.size(); ++i) {
        const TimedPoint& p = _way[i];
        if (p.time <= when + 1e-9) {
            point = p.point;
            continue;
        }
        if (point) {
            const TimedPoint& a = _way[i - 1];
            const double t = (when - a.time) / std::max(1e-9, p.time - a.time);
            point = glm::mix(a.point, p.point, static_cast<float>(t));
        }
        break;
    }
    return point;
}

void AllyRopeHead::StopPlaying() {
    _way.clear();
    _events.clear();
    _following = false;
    _finish.reset();
}

void AllyRopeHead::OnPhysicsStep() {
    NoteCamera();
    if (!_following && _events.empty() && !_finish) return;
    if (!Rigidbody) return StopPlaying();
    const double due = time().fixedTime + time().fixedDeltaTime - kFollowDelay;
    // What the finger did by the time the head plays.
    while (!_events.empty() && _events.front().time <= due + 1e-9) {
        const DragEvent e = _events.front();
        _events.pop_front();
        switch (e.kind) {
            case DragEvent::Kind::Grab:
                _finish.reset();
                if (EnabledMove()) {
                    StartMove();
                    _following = true;
                }
                break;
            case DragEvent::Kind::LetGo:
                if (_following) EndMove();
                _following = false;
                break;
            case DragEvent::Kind::GoOnToRelease:
                if (_following) _finish = e.point;
                _following = false;
                break;
        }
    }
    // A hooked head is the rope's: the rest of the drag does nothing.
    if (!EnabledMove()) return StopPlaying();
    // Forget the places the head has passed in time (one stays to come from).
    while (_way.size() > 1 && _way[1].time <= due)
        _way.pop_front();
    if (_finish) {
        // On to the release point, and let go there, or where an obstacle holds it.
        if (glm::distance(Rigidbody->Position(), *_finish) < 1e-3f || !Step(*_finish)) {
            _finish.reset();
            EndMove();
        }
        return;
    }
    if (!_following) return;
    if (const std::optional<engine::Vec3> target = FingerAt(due)) Step(*target);
}

bool AllyRopeHead::Step(const engine::Vec3& target) {
    const game::RopeHandler* handler = RopeHandler.Get();
    const rope::Rope* line = handler ? handler->SimulatedRope() : nullptr;
    // RopeHeadSpeed x the fixed step, and no more than kMaxFrameStep over a frame however many steps it has.
    const float step = std::min(TuningOf(Configs).RopeHeadSpeed * time().fixedDeltaTime,
                                kMaxFrameStep / static_cast<float>(std::max(1, time().fixedStepCount)));
    const engine::Vec3 from = Rigidbody->Position();
    engine::Vec3 p = engine::MoveTowards(from, target, step);
    // The head does not go into the field's obstacles (posts, walls, rails): it stops at them and slides along.
    if (line) p = line->ReachableEndPosition(from, p);
    _targetPos = p;
    Rigidbody->MovePosition(p);
    return glm::distance(from, p) > 1e-5f;
}

void AllyRopeHead::MoveTowards(const engine::Vec3& point) {
    if (!EnabledMove() || !Rigidbody) return;
    engine::Vec3 target = point;
    if (target.z > _maxZPos() - 2.0f) target.z = _maxZPos() - 2.0f;
    const game::RopeHandler* handler = RopeHandler.Get();
    const rope::Rope* line = handler ? handler->SimulatedRope() : nullptr;
    // A frame's worth, as far as a drag goes in the frame: RopeHeadSpeed x the longer of the fixed step and
    // the frame, and no more than kMaxFrameStep.
    const float seconds = std::max(time().fixedDeltaTime, time().deltaTime);
    const float step = std::min(TuningOf(Configs).RopeHeadSpeed * seconds, kMaxFrameStep);
    const engine::Vec3 from = Rigidbody->Position();
    engine::Vec3 p = engine::MoveTowards(from, target, step);
    if (line) p = line->ReachableEndPosition(from, p);
    _targetPos = p;
    Rigidbody->MovePosition(p);
}

void AllyRopeHead::OnTriggerEnter(engine::Collider& other) {
    game::RopeHandler* handler = RopeHandler.Get();
    if (!handler || handler->State != RopeState::Move) return;
    if (auto* leader = other.object().GetComponent<AllyFirstCharacter>()) handler->AttachCharacter(leader);
}

std::vector<engine::Vec3> EnemyWayPoints::GetWayPoints() const {
    std::vector<engine::Vec3> points;
    points.reserve(_wayPoints.size());
    for (const auto& t : _wayPoints)
        if (t) points.push_back(t->Position());
    return points;
}

engine::Transform* WayPoints::GetWayPoint() {
    if (_tempWayPoints.empty()) _tempWayPoints = _wayPoints;
    if (_tempWayPoints.empty()) return nullptr;
    return framework::ListExtensionMethods::RemoveRandomItem(_tempWayPoints, engine().random()).Get();
}

void EnemyRopeHead::OnSyncAfterStart() {
    if (SignalBus) SignalBus->Sub<framework::OnStartLevel>(this, &EnemyRopeHead::OnStartLevel);
}

void EnemyRopeHead::OnStartLevel() {
    StartMove();
    // From the moment the level started (the finger that started it, whatever the frame rate), after a step
    // in Move.
    const framework::StartMenu* menu = _startMenu.Get();
    const double started = menu ? engine().FixedClockOf(menu->StartedAt()) : engine().FixedClock();
    _pathStart = started + time().fixedDeltaTime;
    _pathPending = true;
}

bool EnemyRopeHead::StartPath() {
    std::vector<engine::Vec3> points =
        _enemyWayPoints ? _enemyWayPoints->GetWayPoints() : std::vector<engine::Vec3>{};
    if (points.empty()) {
        // Without a path the enemy head stays where it is and its rope never hooks.
        engine().log().Warning("enemy rope head " + object().Path() + " has no waypoints to follow");
        return false;
    }
    _path.Assign(points, tween::PathType::CatmullRom, 10);
    _path.Build(transform().Position());
    return true;
}

void EnemyRopeHead::OnPhysicsStep() {
    if (_pathPending) {
        _pathPending = false;
        if (!StartPath()) _pathStart.reset();
    }
    if (!_pathStart) return;
    const float seconds = TuningOf(Configs).BotRopeMoveTime;
    const float t = seconds > 0 ? static_cast<float>((engine().FixedClock() - *_pathStart) / seconds) : 1.0f;
    if (t <= 0) return;
    const tween::Ease ease = tween::TweenRunner::For(engine()).DefaultEase();
    transform().SetPosition(_path.PointAt(tween::Evaluate(ease, std::clamp(t, 0.0f, 1.0f))));
    if (t >= 1.0f) _pathStart.reset();
}

void EnemyRopeHead::OnTriggerEnter(engine::Collider& other) {
    game::RopeHandler* handler = RopeHandler.Get();
    if (!handler || handler->State != RopeState::Move) return;
    if (auto* leader = other.object().GetComponent<EnemyFirstCharacter>()) {
        // The head stops where it is, without jumping to the path's end.
        _pathPending = false;
        _pathStart.reset();
        handler->AttachCharacter(leader);
    }
}

}  // namespace haul::game
