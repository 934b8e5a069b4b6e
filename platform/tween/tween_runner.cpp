// TweenRunner
//
// [SECTION] Math helpers
// [SECTION] Starting tweens
// [SECTION] The per-frame update
// [SECTION] Start values and applying values
// [SECTION] Ending tweens
// [SECTION] Pools

#include "platform/tween/tween_runner.h"

#include "platform/tween/tween_slot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "platform/engine/core/content_error.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/transform.h"

namespace haul::tween {

using detail::Kind;
using detail::SlotState;
using engine::EngineObject;
using engine::Quat;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Time comparisons allow for the rounding of summed float frame times, as the routines' waits do.
constexpr double kTimeEpsilon = 1e-6;
// How many tweens ahead the update fetches a tween's record.
constexpr size_t kRecordsAhead = 32;

// Shakes of an engine without a seed, and of a runner of its own, draw from this one.
constexpr uint32_t kDefaultShakeSeed = 1;

// [SECTION] Math helpers

float SanitizeSeconds(float seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

Vec3 Mix(const Vec3& a, const Vec3& b, float e) {
    return a + (b - a) * e;
}

// The target of a transform tween (every kind but Value) is the transform it was started on.
Transform& AsTransform(EngineObject* target) {
    return *static_cast<Transform*>(target);
}

// A root's world position is its local one; skipping the general transform math matters in the per-frame
// loop.
void SetWorldPosition(Transform& t, const Vec3& p) {
    if (t.Parent())
        t.SetPosition(p);
    else
        t.SetLocalPosition(p);
}

Vec3 WorldPosition(const Transform& t) {
    return t.Parent() ? t.Position() : t.LocalPosition();
}

// The shaken value at progress e. The keyframes around e are computed once per pair, and moving on to the
// next pair reuses the shared keyframe.
[[gnu::always_inline]] inline Vec3 ShakeAt(detail::ShakeData& shake, float e) {
    if (!(e < 1)) return shake.start;  // exactly back where it began
    uint32_t key = 0;
    float within = 0;
    ShakeLocate(shake.shape, e, key, within);
    if (key != shake.cachedKey) [[unlikely]] {
        shake.keyA = key == shake.cachedKey + 1 ? shake.keyB : ShakeKeyframe(shake.shape, key);
        shake.keyB = ShakeKeyframe(shake.shape, key + 1);
        shake.cachedKey = key;
    }
    return shake.start + shake.keyA + (shake.keyB - shake.keyA) * within;
}

// A rotation towards `to`; its start and its arc are measured when it begins.
detail::RotationData TurnTo(const Quat& to) {
    detail::RotationData r;
    r.from = engine::IdentityQuat();
    r.to = to;
    r.way.arc = {Vec3(0), 0};
    r.constraint = AxisConstraint::None;
    return r;
}

// The turn from `from` to r.to as an axis and an angle along the shorter arc.
void MeasureArc(detail::RotationData& r, const Quat& from) {
    r.from = from;
    Quat delta = glm::inverse(from) * r.to;
    if (delta.w < 0) delta = -delta;
    const float sinHalf = glm::length(Vec3(delta.x, delta.y, delta.z));
    if (sinHalf < 1e-7f) {
        r.way.arc = {engine::vec3::up, 0};
        return;
    }
    r.way.arc = {Vec3(delta.x, delta.y, delta.z) / sinHalf, 2.0f * std::atan2(sinHalf, delta.w)};
}

// e of the way along the arc; e may leave [0, 1] (overshooting eases turn past the end). The end is exact.
Quat AlongArc(const detail::RotationData& r, float e) {
    if (e == 1) return r.to;
    if (e == 0) return r.from;
    return r.from * glm::angleAxis(r.way.arc.angle * e, r.way.arc.axis);
}

Vec3 Round(const Vec3& v) {
    return glm::round(v);
}

Quat RoundRotation(const Quat& q) {
    return engine::EulerToQuat(glm::round(engine::QuatToEuler(q)));
}

Vec3 AxisVector(AxisConstraint constraint) {
    switch (constraint) {
        case AxisConstraint::X:
            return engine::vec3::right;
        case AxisConstraint::Y:
            return engine::vec3::up;
        case AxisConstraint::Z:
            return engine::vec3::forward;
        case AxisConstraint::None:
            break;
    }
    return Vec3(0);
}

// The rotation that makes `from` look along `direction`: the full look rotation, or with a constraint the
// turn about that axis that brings the forward axis into the direction's plane across the axis.
Quat LookTarget(const Quat& from, const Vec3& direction, AxisConstraint constraint, const Vec3& up) {
    constexpr float kTiny = 1e-6f;
    if (glm::length(direction) < kTiny) return from;
    if (constraint == AxisConstraint::None) return engine::LookRotation(direction, up);
    const Vec3 axis = AxisVector(constraint);
    const Vec3 forward = from * engine::vec3::forward;
    const Vec3 f = forward - axis * glm::dot(forward, axis);
    const Vec3 d = direction - axis * glm::dot(direction, axis);
    if (glm::length(f) < kTiny || glm::length(d) < kTiny) return from;
    const float angle = std::atan2(glm::dot(axis, glm::cross(f, d)), glm::dot(f, d));
    return glm::normalize(glm::angleAxis(angle, axis) * from);
}

template <class T>
Vec4 ToVec4(const T& v) {
    if constexpr (std::is_same_v<T, float>)
        return Vec4(v, 0, 0, 0);
    else if constexpr (std::is_same_v<T, Vec2>)
        return Vec4(v, 0, 0);
    else if constexpr (std::is_same_v<T, Vec3>)
        return Vec4(v, 0);
    else
        return v;
}

template <class T>
T FromVec4(const Vec4& v) {
    if constexpr (std::is_same_v<T, float>)
        return v.x;
    else if constexpr (std::is_same_v<T, Vec2>)
        return Vec2(v);
    else if constexpr (std::is_same_v<T, Vec3>)
        return Vec3(v);
    else
        return v;
}

}  // namespace

TweenRunner::TweenRunner() : TweenRunner(MixBits(kDefaultShakeSeed)) {}

TweenRunner::TweenRunner(uint32_t shakeSeed)
    : _link(new detail::RunnerLink{this, 1}),
      _freeHead(detail::kNoSlot),
      _freeTail(detail::kNoSlot),
      _shakeSeed(shakeSeed) {}

TweenRunner::~TweenRunner() {
    if (_engine)
        for (int hook : _hooks)
            _engine->RemoveHook(hook);
    _link->runner = nullptr;
    if (--_link->holders == 0) delete _link;
}

TweenRunner& TweenRunner::For(engine::Engine& engine) {
    if (TweenRunner* existing = engine.extensions().Find<TweenRunner>()) return *existing;
    uint32_t seed = MixBits(kDefaultShakeSeed);
    if (const auto& s = engine.Options().seed)
        seed = MixBits(static_cast<uint32_t>(*s) ^ MixBits(static_cast<uint32_t>(*s >> 32)));
    TweenRunner& runner = engine.extensions().Set(std::unique_ptr<TweenRunner>(new TweenRunner(seed)));
    runner._engine = &engine;
    runner._log = &engine.log();
    engine::Engine* owner = &engine;
    runner._hooks[0] = engine.AddHook(engine::EngineStage::Tweens, [&runner, owner] {
        runner.Update(owner->time().deltaTime, owner->time().unscaledDeltaTime);
    });
    // Every tween belongs to the scene it was started in; none may touch the next scene.
    runner._hooks[1] = engine.AddHook(engine::EngineStage::SceneLoaded, [&runner] { runner.KillAll(); });
    return runner;
}

TweenRunner* TweenRunner::Find(const engine::Engine& engine) {
    return engine.extensions().Find<TweenRunner>();
}

// [SECTION] Starting tweens

uint32_t TweenRunner::Start(Kind kind, const EngineObject* target, float seconds) {
    if (target) AdoptHandles(target->Handles());
    const uint32_t index = AcquireSlot();
    Slot& s = _slots[index];
    s.state = SlotState::Running;
    s.kind = kind;
    s.ease = kind == Kind::Shake ? Ease::Linear : _defaultEase;
    s.flags = 0;
    s.duration = SanitizeSeconds(seconds);
    // The routines' waits allow the same rounding of summed frame times.
    s.loopEnd = static_cast<double>(s.duration) - kTimeEpsilon;
    s.loops = 1;
    s.loop = 0;
    s.elapsed = 0;
    s.delay = 0;
    s.target = target ? target->Handle() : engine::HandleId{};
    if (target) s.flags |= detail::kHasTarget;
    detail::Refresh(s);
    detail::SlotCallbacks& callbacks = _callbacks[index];
    callbacks.onComplete = engine::Action();
    callbacks.value = std::monostate{};
    const size_t before = _active.capacity();
    _active.push_back(index);
    Grew(before, _active.capacity());
    ++_running;
    ++_stats.started;
    return index;
}

void TweenRunner::AdoptHandles(const engine::HandleTable* handles) {
    if (!_handles) _handles = handles;
    if (handles != _handles) throw std::logic_error("a tween runner serves the objects of one engine");
}

TweenHandle TweenRunner::HandleOf(uint32_t index) const {
    return TweenHandle(_link, index, _slots[index].generation);
}

TweenHandle TweenRunner::Move(Transform& target, const Vec3& position, float seconds) {
    const uint32_t i = Start(Kind::Move, &target, seconds);
    _slots[i].data.vec = detail::VecData{Vec3(0), position};
    return HandleOf(i);
}

TweenHandle TweenRunner::MoveAxis(Transform& target, Axis axis, float value, float seconds) {
    const uint32_t i = Start(Kind::MoveAxis, &target, seconds);
    _slots[i].data.axis = detail::AxisData{0, value, static_cast<uint8_t>(axis)};
    return HandleOf(i);
}

TweenHandle TweenRunner::LocalMove(Transform& target, const Vec3& localPosition, float seconds) {
    const uint32_t i = Start(Kind::LocalMove, &target, seconds);
    _slots[i].data.vec = detail::VecData{Vec3(0), localPosition};
    return HandleOf(i);
}

TweenHandle TweenRunner::Rotate(Transform& target, const Vec3& eulerDegrees, float seconds) {
    return Rotate(target, engine::EulerToQuat(eulerDegrees), seconds);
}

TweenHandle TweenRunner::Rotate(Transform& target, const Quat& rotation, float seconds) {
    const uint32_t i = Start(Kind::Rotate, &target, seconds);
    _slots[i].data.rotation = TurnTo(glm::normalize(rotation));
    return HandleOf(i);
}

TweenHandle TweenRunner::LocalRotate(Transform& target, const Vec3& eulerDegrees, float seconds) {
    return LocalRotate(target, engine::EulerToQuat(eulerDegrees), seconds);
}

TweenHandle TweenRunner::LocalRotate(Transform& target, const Quat& rotation, float seconds) {
    const uint32_t i = Start(Kind::LocalRotate, &target, seconds);
    _slots[i].data.rotation = TurnTo(glm::normalize(rotation));
    return HandleOf(i);
}

TweenHandle TweenRunner::LookAt(Transform& target, const Vec3& point, float seconds,
                                AxisConstraint constraint, const Vec3& up) {
    const uint32_t i = Start(Kind::LookAt, &target, seconds);
    detail::RotationData r = TurnTo(engine::IdentityQuat());
    r.way.goal = {point, up};
    r.constraint = constraint;
    _slots[i].data.rotation = r;
    return HandleOf(i);
}

TweenHandle TweenRunner::Path(Transform& target, std::span<const Vec3> points, float seconds, PathType type,
                              int resolution) {
    const uint32_t i = Start(Kind::Path, &target, seconds);
    const uint32_t p = AcquirePath();
    TweenPath& path = _paths[p];
    const size_t before = path.Capacity();
    path.Assign(points, type, resolution);
    Grew(before, path.Capacity());
    _slots[i].data.path = detail::PathData{p};
    return HandleOf(i);
}

TweenHandle TweenRunner::Scale(Transform& target, const Vec3& localScale, float seconds) {
    const uint32_t i = Start(Kind::Scale, &target, seconds);
    _slots[i].data.vec = detail::VecData{Vec3(0), localScale};
    return HandleOf(i);
}

TweenHandle TweenRunner::ShakeScale(Transform& target, float seconds, const Vec3& strength, int vibrato,
                                    float randomness, bool fadeOut) {
    const uint32_t i = Start(Kind::Shake, &target, seconds);
    _shakeSeed = MixBits(_shakeSeed + 0x9e3779b9u);
    ShakeShape shape;
    shape.strength = strength;
    shape.randomness = std::isfinite(randomness) ? std::clamp(randomness, 0.0f, 180.0f) : 0.0f;
    shape.seed = _shakeSeed;
    shape.moves = ShakeMoves(_slots[i].duration, vibrato);
    shape.fadeOut = fadeOut;
    _slots[i].data.shake = detail::ShakeData{Vec3(0), shape, detail::kNoSlot, Vec3(0), Vec3(0)};
    return HandleOf(i);
}

template <class T>
TweenHandle TweenRunner::StartValue(Getter<T> getter, Setter<T> setter, const Vec4& from, const Vec4& to,
                                    uint8_t dims, bool fromGiven, float seconds) {
    // Nothing to write to, or nothing to read the start from: no tween.
    if (setter.IsEmpty() || (!fromGiven && getter.IsEmpty())) return TweenHandle();
    if (setter.IsBound()) AdoptHandles(setter.ReceiverTable());
    const uint32_t i = Start(Kind::Value, nullptr, seconds);
    Slot& s = _slots[i];
    if (setter.IsBound()) {
        s.target = setter.Receiver();
        s.flags |= detail::kHasTarget;
    }
    s.data.value = detail::ValueData{from, to, dims, fromGiven};
    _callbacks[i].value = detail::ValueAccess<T>{getter, setter};
    return HandleOf(i);
}

TweenHandle TweenRunner::To(Getter<float> getter, Setter<float> setter, float end, float seconds) {
    return StartValue<float>(getter, setter, Vec4(0), ToVec4(end), 1, false, seconds);
}
TweenHandle TweenRunner::To(Getter<Vec2> getter, Setter<Vec2> setter, const Vec2& end, float seconds) {
    return StartValue<Vec2>(getter, setter, Vec4(0), ToVec4(end), 2, false, seconds);
}
TweenHandle TweenRunner::To(Getter<Vec3> getter, Setter<Vec3> setter, const Vec3& end, float seconds) {
    return StartValue<Vec3>(getter, setter, Vec4(0), ToVec4(end), 3, false, seconds);
}
TweenHandle TweenRunner::To(Getter<Vec4> getter, Setter<Vec4> setter, const Vec4& end, float seconds) {
    return StartValue<Vec4>(getter, setter, Vec4(0), end, 4, false, seconds);
}
TweenHandle TweenRunner::FromTo(Setter<float> setter, float from, float to, float seconds) {
    return StartValue<float>({}, setter, ToVec4(from), ToVec4(to), 1, true, seconds);
}
TweenHandle TweenRunner::FromTo(Setter<Vec2> setter, const Vec2& from, const Vec2& to, float seconds) {
    return StartValue<Vec2>({}, setter, ToVec4(from), ToVec4(to), 2, true, seconds);
}
TweenHandle TweenRunner::FromTo(Setter<Vec3> setter, const Vec3& from, const Vec3& to, float seconds) {
    return StartValue<Vec3>({}, setter, ToVec4(from), ToVec4(to), 3, true, seconds);
}
TweenHandle TweenRunner::FromTo(Setter<Vec4> setter, const Vec4& from, const Vec4& to, float seconds) {
    return StartValue<Vec4>({}, setter, from, to, 4, true, seconds);
}

// [SECTION] The per-frame update

namespace {

// The frame step of a tween that is plainly playing a move, a scale or a one-axis move, with its target there
// and its current loop not ending: the common case, kept inline in the update's loop. False, having changed
// nothing, for anything else.
[[gnu::always_inline]] inline bool AdvancePlain(detail::Slot& s, EngineObject* target, double deltaTime) {
    if (!(s.flags & detail::kInline) || !target) return false;
    const double elapsed = s.elapsed + deltaTime;
    if (!(elapsed < s.loopEnd)) return false;
    s.elapsed = elapsed;
    const float t = static_cast<float>(elapsed) * s.progressScale + s.progressOffset;
    // The default curve inline: t is inside [0, 1] here, where it needs no clamping.
    const float e = s.ease == Ease::OutQuad ? 1 - (1 - t) * (1 - t) : Evaluate(s.ease, t);
    Transform& transform = AsTransform(target);
    const detail::VecData& v = s.data.vec;
    if (s.kind == Kind::Move) {
        // Each branch makes its own value: the root's stays in registers.
        if (transform.Parent())
            transform.SetPosition(Mix(v.from, v.to, e));
        else
            transform.SetLocalPosition(Mix(v.from, v.to, e));
    } else if (s.kind == Kind::LocalMove) {
        transform.SetLocalPosition(Mix(v.from, v.to, e));
    } else if (s.kind == Kind::Scale) {
        transform.SetLocalScale(Mix(v.from, v.to, e));
    } else {
        const detail::AxisData& a = s.data.axis;
        Vec3 p = WorldPosition(transform);
        p[a.axis] = a.from + (a.to - a.from) * e;
        SetWorldPosition(transform, p);
    }
    return true;
}

}  // namespace

// The frame step of any tween but the plain ones: a gone target, pauses, delays, the start, loop ends, the
// end and the costlier kinds.
void TweenRunner::Advance(uint32_t index, EngineObject* target, float deltaTime, float unscaledDeltaTime) {
    Slot& s = _slots[index];
    if (!target && (s.flags & detail::kHasTarget)) {
        End(index, false);
        return;
    }
    if (!(s.flags & detail::kPlain)) {
        Step(index, (s.flags & detail::kUnscaled) ? unscaledDeltaTime : deltaTime, target);
        return;
    }
    const double elapsed = s.elapsed + deltaTime;
    if (elapsed >= s.loopEnd) {
        Step(index, deltaTime, target);
        return;
    }
    s.elapsed = elapsed;
    const float t = static_cast<float>(elapsed) * s.progressScale + s.progressOffset;
    const float e = s.ease == Ease::OutQuad ? 1 - (1 - t) * (1 - t) : Evaluate(s.ease, t);
    if (s.kind == Kind::Shake) {
        AsTransform(target).SetLocalScale(ShakeAt(s.data.shake, e));
        return;
    }
    Apply(index, s, e, target);
}

void TweenRunner::Update(float deltaTime, float unscaledDeltaTime) {
    if (_updating) return;
    _updating = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{_updating};

    // Only the tweens that were there when the update began advance; callbacks may append more (they advance
    // from the next update on) and may kill any tween (it is marked dead and released when the loop reaches
    // it, or in the next update).
    //
    // Each record is fetched kRecordsAhead tweens before its turn; the records of a plain move, scale or one-axis
    // move keep what its step needs in their first cache line. The places of the pools and of the handle
    // table's slots are trusted only while no callback has run (a callback could start tweens or make
    // objects); after one, they are taken again. Each target is looked up at its turn, so a callback that
    // destroys objects (or loads a scene) leaves no stale pointer behind.
    const size_t count = _active.size();
    const double dt = deltaTime;
    uint32_t userCalls = _userCalls;
    uint32_t* active = _active.data();
    Slot* slots = _slots.data();
    // The targets all come from one table, which never shrinks: an id it issued is always in range.
    engine::HandleTable::IssuedView handles =
        _handles ? _handles->Issued() : engine::HandleTable::IssuedView();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i + kRecordsAhead < count) __builtin_prefetch(&slots[active[i + kRecordsAhead]]);
        const uint32_t index = active[i];
        Slot& s = slots[index];
        EngineObject* const target = (s.flags & detail::kHasTarget) ? handles.Resolve(s.target) : nullptr;
        if (AdvancePlain(s, target, dt)) [[likely]] {
            active[kept++] = index;
            continue;
        }
        if (slots[index].state == SlotState::Running) Advance(index, target, deltaTime, unscaledDeltaTime);
        if (userCalls != _userCalls) [[unlikely]] {
            userCalls = _userCalls;
            active = _active.data();
            slots = _slots.data();
            handles = _handles ? _handles->Issued() : engine::HandleTable::IssuedView();
        }
        if (slots[index].state == SlotState::Running)
            active[kept++] = index;
        else
            Release(index);
    }
    for (size_t i = count; i < _active.size(); ++i)
        _active[kept++] = _active[i];
    _active.resize(kept);

    if (_deferredError) {
        std::exception_ptr error = _deferredError;
        _deferredError = nullptr;
        std::rethrow_exception(error);
    }
}

void TweenRunner::Step(uint32_t index, double dt, EngineObject* target) {
    Slot* s = &_slots[index];
    if (s->flags & detail::kPaused) return;
    if (s->delay > 0) {
        s->delay -= dt;
        if (s->delay > kTimeEpsilon) return;
        dt = std::max(0.0, -s->delay);  // the rest of the frame goes to the tween
        s->delay = 0;
    }
    const uint32_t generation = s->generation;
    if (!(s->flags & detail::kStarted)) {
        if (!StartUp(index, target)) return;
        s = Live(index, generation);
        if (!s) return;
    }

    s->elapsed += dt;
    const double duration = s->duration;
    bool finished = false;
    if (s->elapsed >= s->loopEnd) {
        const bool lastLoop = s->loops >= 0 && s->loop + 1 >= s->loops;
        if (duration <= 0 || lastLoop) {
            finished = true;
        } else {
            auto passed = static_cast<int64_t>((s->elapsed + kTimeEpsilon) / duration);
            if (s->loops >= 0) passed = std::min<int64_t>(passed, s->loops - 1 - s->loop);
            s->elapsed = std::max(0.0, s->elapsed - static_cast<double>(passed) * duration);
            s->loop = static_cast<int16_t>(s->loops < 0 ? (s->loop + passed) & 1 : s->loop + passed);
            detail::Refresh(*s);
            if (s->elapsed >= s->loopEnd) finished = true;
        }
    }
    float t = finished || duration <= 0 ? 1.0f : static_cast<float>(s->elapsed / duration);
    if ((s->flags & detail::kYoyo) && (s->loop & 1)) t = 1 - t;
    if (!finished) {
        Apply(index, *s, Evaluate(s->ease, t), target);
        return;
    }
    // Ended before the last value is set, so a setter that completes or kills its own tween finds it over.
    const engine::Action done = Retire(index, true);
    Apply(index, *s, Evaluate(s->ease, t), target);
    Call(done);
}

// [SECTION] Start values and applying values

bool TweenRunner::StartUp(uint32_t index, EngineObject* target) {
    Slot& s = _slots[index];
    s.flags |= detail::kStarted;
    detail::Refresh(s);
    Transform* t = s.kind == Kind::Value ? nullptr : &AsTransform(target);
    switch (s.kind) {
        case Kind::Move:
            s.data.vec.from = t->Position();
            break;
        case Kind::LocalMove:
            s.data.vec.from = t->LocalPosition();
            break;
        case Kind::Scale:
            s.data.vec.from = t->LocalScale();
            break;
        case Kind::MoveAxis:
            s.data.axis.from = t->Position()[s.data.axis.axis];
            break;
        case Kind::Rotate:
            MeasureArc(s.data.rotation, t->Rotation());
            break;
        case Kind::LocalRotate:
            MeasureArc(s.data.rotation, t->LocalRotation());
            break;
        case Kind::LookAt: {
            detail::RotationData& r = s.data.rotation;
            const Quat from = t->Rotation();
            r.to = LookTarget(from, r.way.goal.point - t->Position(), r.constraint, r.way.goal.up);
            MeasureArc(r, from);
            break;
        }
        case Kind::Path: {
            TweenPath& path = _paths[s.data.path.path];
            const size_t before = path.Capacity();
            path.Build(t->Position());
            Grew(before, path.Capacity());
            break;
        }
        case Kind::Shake:
            s.data.shake.start = t->LocalScale();
            break;
        case Kind::Value: {
            if (s.data.value.fromGiven) break;
            const uint32_t generation = s.generation;
            Vec4 from(0);
            bool read = false;
            // The getter is copied out: it may start tweens, which can move the callback storage.
            std::visit(
                [&](const auto& access) {
                    using A = std::decay_t<decltype(access)>;
                    if constexpr (!std::is_same_v<A, std::monostate>) {
                        auto get = access.get;
                        if (!get.HasReceiver()) return;
                        ++_userCalls;
                        try {
                            from = ToVec4(get());
                            read = true;
                        } catch (...) {
                            CallbackFailed(index, generation);
                        }
                    }
                },
                _callbacks[index].value);
            Slot* live = Live(index, generation);
            if (!live) return false;
            if (!read) {
                End(index, false);
                return false;
            }
            live->data.value.from = from;
            break;
        }
    }
    return true;
}

void TweenRunner::Apply(uint32_t index, Slot& s, float e, EngineObject* target) {
    const bool snap = s.flags & detail::kSnapping;
    Transform* t = s.kind == Kind::Value ? nullptr : &AsTransform(target);
    switch (s.kind) {
        case Kind::Move: {
            const Vec3 p = Mix(s.data.vec.from, s.data.vec.to, e);
            SetWorldPosition(*t, snap ? Round(p) : p);
            return;
        }
        case Kind::LocalMove: {
            const Vec3 p = Mix(s.data.vec.from, s.data.vec.to, e);
            t->SetLocalPosition(snap ? Round(p) : p);
            return;
        }
        case Kind::Scale: {
            const Vec3 v = Mix(s.data.vec.from, s.data.vec.to, e);
            t->SetLocalScale(snap ? Round(v) : v);
            return;
        }
        case Kind::MoveAxis: {
            const detail::AxisData& a = s.data.axis;
            const float v = a.from + (a.to - a.from) * e;
            Vec3 p = WorldPosition(*t);
            p[a.axis] = snap ? std::round(v) : v;
            SetWorldPosition(*t, p);
            return;
        }
        case Kind::Rotate:
        case Kind::LookAt: {
            const Quat q = AlongArc(s.data.rotation, e);
            t->SetRotation(snap ? RoundRotation(q) : q);
            return;
        }
        case Kind::LocalRotate: {
            const Quat q = AlongArc(s.data.rotation, e);
            t->SetLocalRotation(snap ? RoundRotation(q) : q);
            return;
        }
        case Kind::Path: {
            const Vec3 p = _paths[s.data.path.path].PointAt(e);
            SetWorldPosition(*t, snap ? Round(p) : p);
            return;
        }
        case Kind::Shake: {
            const Vec3 v = ShakeAt(s.data.shake, e);
            t->SetLocalScale(snap ? Round(v) : v);
            return;
        }
        case Kind::Value: {
            const detail::ValueData& d = s.data.value;
            Vec4 v = d.from + (d.to - d.from) * e;
            if (snap) v = glm::round(v);
            const uint32_t generation = s.generation;
            // The setter is copied out: it may start tweens, which can move the callback storage.
            std::visit(
                [&](const auto& access) {
                    using A = std::decay_t<decltype(access)>;
                    if constexpr (!std::is_same_v<A, std::monostate>) {
                        auto set = access.set;
                        using T = decltype(access.get());
                        ++_userCalls;
                        try {
                            set(FromVec4<T>(v));
                        } catch (...) {
                            CallbackFailed(index, generation);
                        }
                    }
                },
                _callbacks[index].value);
            return;
        }
    }
}

// [SECTION] Ending tweens

engine::Action TweenRunner::Retire(uint32_t index, bool complete) {
    Slot& s = _slots[index];
    s.state = SlotState::Dead;
    s.flags = static_cast<uint8_t>(s.flags & ~detail::kInline);
    if (++s.generation == 0) s.generation = 1;
    --_running;
    if (!complete) {
        ++_stats.killed;
        return engine::Action();
    }
    ++_stats.completed;
    // A copy: the callback may start tweens, which can move the callback storage.
    return _callbacks[index].onComplete;
}

void TweenRunner::End(uint32_t index, bool complete) {
    const engine::Action done = Retire(index, complete);
    if (complete) Call(done);
}

void TweenRunner::Call(const engine::Action& action) {
    if (!action.HasReceiver()) return;
    ++_userCalls;
    try {
        action();
    } catch (const engine::ContentError&) {
        if (!_updating) throw;
        if (!_deferredError) _deferredError = std::current_exception();
    } catch (...) {
        WriteTo(_log, engine::LogLevel::Error, "tween callback: " + engine::DescribeCurrentException());
    }
}

void TweenRunner::CallbackFailed(uint32_t index, uint32_t generation) {
    try {
        throw;
    } catch (const engine::ContentError&) {
        if (!_deferredError) _deferredError = std::current_exception();
    } catch (...) {
        WriteTo(_log, engine::LogLevel::Error, "tween value: " + engine::DescribeCurrentException());
    }
    // A setter that failed once would fail every frame: the tween stops.
    if (Live(index, generation)) End(index, false);
    if (_deferredError && !_updating) {
        std::exception_ptr error = _deferredError;
        _deferredError = nullptr;
        std::rethrow_exception(error);
    }
}

void TweenRunner::Kill(uint32_t index, uint32_t generation, bool complete) {
    Slot* s = Live(index, generation);
    if (!s) return;
    if (!complete) {
        End(index, false);
        return;
    }
    EngineObject* target = nullptr;
    if (s->flags & detail::kHasTarget) {
        target = _handles->Resolve(s->target);
        if (!target) {
            End(index, false);
            return;
        }
    }
    if (!(s->flags & detail::kStarted)) {
        if (!StartUp(index, target)) return;
        s = Live(index, generation);
        if (!s) return;
    }
    s->delay = 0;
    // The end of the last loop: a yoyo with an even number of loops ends where it began.
    bool backwards = false;
    if (s->flags & detail::kYoyo) backwards = s->loops < 0 ? (s->loop & 1) != 0 : ((s->loops - 1) & 1) != 0;
    const engine::Action done = Retire(index, true);
    Apply(index, *s, backwards ? 0.0f : 1.0f, target);
    Call(done);
}

void TweenRunner::KillAll() {
    for (uint32_t index : _active)
        if (_slots[index].state == SlotState::Running) End(index, false);
    if (_updating) return;  // the update's loop releases them
    for (uint32_t index : _active)
        Release(index);
    _active.clear();
}

int TweenRunner::KillTweensOf(const EngineObject& target, bool complete) {
    const engine::HandleId id = target.Handle();
    const size_t count = _active.size();
    int stopped = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = _active[i];
        const Slot& s = _slots[index];
        if (s.state != SlotState::Running || !(s.flags & detail::kHasTarget) || s.target != id) continue;
        ++stopped;
        Kill(index, s.generation, complete);
    }
    return stopped;
}

size_t TweenRunner::ActiveCount() const {
    return _running;
}

TweenRunner::Slot* TweenRunner::Live(uint32_t index, uint32_t generation) {
    if (index >= _slots.size()) return nullptr;
    Slot& s = _slots[index];
    return s.generation == generation && s.state == SlotState::Running ? &s : nullptr;
}

const TweenRunner::Slot* TweenRunner::Live(uint32_t index, uint32_t generation) const {
    return const_cast<TweenRunner*>(this)->Live(index, generation);
}

// [SECTION] Pools

uint32_t TweenRunner::AcquireSlot() {
    if (_freeHead != detail::kNoSlot) {
        const uint32_t index = _freeHead;
        _freeHead = _slots[index].nextFree;
        if (_freeHead == detail::kNoSlot) _freeTail = detail::kNoSlot;
        return index;
    }
    const size_t before = _slots.capacity() + _callbacks.capacity();
    _slots.emplace_back();
    _callbacks.emplace_back();
    Grew(before, _slots.capacity() + _callbacks.capacity());
    return static_cast<uint32_t>(_slots.size() - 1);
}

uint32_t TweenRunner::AcquirePath() {
    if (!_freePaths.empty()) {
        const uint32_t p = _freePaths.back();
        _freePaths.pop_back();
        return p;
    }
    const size_t before = _paths.capacity() + _freePaths.capacity();
    _paths.emplace_back();
    // Room for every path, so releasing one never grows the free list.
    _freePaths.reserve(_paths.capacity());
    Grew(before, _paths.capacity() + _freePaths.capacity());
    return static_cast<uint32_t>(_paths.size() - 1);
}

void TweenRunner::Release(uint32_t index) {
    Slot& s = _slots[index];
    if (s.state == SlotState::Free) return;
    if (s.kind == Kind::Path) _freePaths.push_back(s.data.path.path);
    s.state = SlotState::Free;
    PushFree(index);
}

// First in, first out: slots come back into use in the order their tweens ended, which keeps the tweens that
// start together next to each other in memory (the update walks them in start order).
void TweenRunner::PushFree(uint32_t index) {
    _slots[index].nextFree = detail::kNoSlot;
    if (_freeTail == detail::kNoSlot)
        _freeHead = index;
    else
        _slots[_freeTail].nextFree = index;
    _freeTail = index;
}

void TweenRunner::Reserve(size_t tweens) {
    if (tweens <= _slots.size()) return;
    const size_t before = _slots.capacity() + _callbacks.capacity() + _active.capacity();
    _slots.reserve(tweens);
    _callbacks.reserve(tweens);
    _active.reserve(tweens);
    const size_t first = _slots.size();
    _slots.resize(tweens);
    _callbacks.resize(tweens);
    for (size_t i = first; i < tweens; ++i)
        PushFree(static_cast<uint32_t>(i));
    Grew(before, _slots.capacity() + _callbacks.capacity() + _active.capacity());
}

void TweenRunner::Grew(size_t before, size_t after) {
    if (after != before) ++_stats.storageGrowths;
}

}  // namespace haul::tween
