#pragma once
// TweenRunner: owns and advances the tweens of one engine. TweenRunner::For(engine) makes the engine's runner
// on first use (the engine keeps it) and hangs it into the engine's Tweens stage (once per frame, after the
// routines, with the frame's game time); a newly built scene kills every tween of the old one. Tweens hold their targets by
// handle: a tween whose target has been destroyed stops silently at its next update, without its completion
// callback.
//
// Storage is pooled: slots are reused through a free list, callbacks are stored inline and path points live
// in pooled buffers, so once the pools have grown to the peak number of tweens, starting a tween allocates
// nothing.
//
// Order: tweens advance in the order they were started, so callbacks of tweens that end in the same frame
// come in start order. A tween started during an update (from a callback) first advances in the next update.
// Main thread only.

#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "platform/engine/core/delegate.h"
#include "platform/engine/core/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_path.h"
#include "platform/tween/tween_types.h"

namespace haul::engine {
class Engine;
class EngineObject;
class Log;
class Transform;
}  // namespace haul::engine

namespace haul::tween {

namespace detail {
// Internal to the runner (tween_slot.h): the pooled records of the tweens.
struct Slot;
struct SlotCallbacks;
enum class Kind : uint8_t;
}  // namespace detail

template <class T>
using Getter = engine::Delegate<T()>;
template <class T>
using Setter = engine::Delegate<void(T)>;

class TweenRunner {
public:
    // A runner that only its owner advances (call Update); For(engine) gives the engine's own.
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // The engine's runner, made and hooked into the engine on first use; it lives as long as the engine.
    static TweenRunner& For(engine::Engine& engine);
    // The engine's runner if it has one.
    static TweenRunner* Find(const engine::Engine& engine);

    Ease DefaultEase() const { return _defaultEase; }
    // For tweens started from now on.
    void SetDefaultEase(Ease ease) { _defaultEase = ease; }

    // [SECTION] Transform tweens. Start values are taken when a tween begins to play (after its delay).
    // World position.
    TweenHandle Move(engine::Transform& target, const engine::Vec3& position, float seconds);
    // One component of the world position; the other two keep whatever they are each frame.
    TweenHandle MoveAxis(engine::Transform& target, Axis axis, float value, float seconds);
    TweenHandle LocalMove(engine::Transform& target, const engine::Vec3& localPosition, float seconds);
    // World rotation to these Euler angles (degrees) along the shortest arc: 350 to 10 degrees turns 20.
    TweenHandle Rotate(engine::Transform& target, const engine::Vec3& eulerDegrees, float seconds);
    TweenHandle Rotate(engine::Transform& target, const engine::Quat& rotation, float seconds);
    TweenHandle LocalRotate(engine::Transform& target, const engine::Vec3& eulerDegrees, float seconds);
    TweenHandle LocalRotate(engine::Transform& target, const engine::Quat& rotation, float seconds);
    // Turns until the forward axis points at `point` (the look rotation with `up`). With a constraint it
    // turns only about that world axis, towards the point's direction in the plane across the axis.
    TweenHandle LookAt(engine::Transform& target, const engine::Vec3& point, float seconds,
                       AxisConstraint constraint = AxisConstraint::None,
                       const engine::Vec3& up = engine::vec3::up);
    // Through `points` in world space, starting from where the object is when the tween begins, at constant
    // speed over the measured length; `resolution` samples per segment measure a Catmull-Rom curve.
    TweenHandle Path(engine::Transform& target, std::span<const engine::Vec3> points, float seconds,
                     PathType type = PathType::CatmullRom, int resolution = 10);
    TweenHandle Scale(engine::Transform& target, const engine::Vec3& localScale, float seconds);
    // The local scale swings around its start value and comes back to it at the end: `strength` is the
    // largest offset per axis, `vibrato` how many times a second it turns back, `randomness` (degrees,
    // 0..180) how far each swing may stray from a plain back-and-forth, `fadeOut` shrinks the swings towards
    // the end. Plays linearly unless given an ease.
    TweenHandle ShakeScale(engine::Transform& target, float seconds, const engine::Vec3& strength,
                           int vibrato = 10, float randomness = 90, bool fadeOut = true);

    // [SECTION] Value tweens: anything that has a getter and a setter. The tween stops silently when the
    // setter's receiver is destroyed (a free setter always counts as alive). Without a setter (or, for To,
    // without a getter) nothing starts and the handle is empty.
    TweenHandle To(Getter<float> getter, Setter<float> setter, float end, float seconds);
    TweenHandle To(Getter<engine::Vec2> getter, Setter<engine::Vec2> setter, const engine::Vec2& end,
                   float seconds);
    TweenHandle To(Getter<engine::Vec3> getter, Setter<engine::Vec3> setter, const engine::Vec3& end,
                   float seconds);
    TweenHandle To(Getter<engine::Vec4> getter, Setter<engine::Vec4> setter, const engine::Vec4& end,
                   float seconds);
    // From a given start value instead of a getter.
    TweenHandle FromTo(Setter<float> setter, float from, float to, float seconds);
    TweenHandle FromTo(Setter<engine::Vec2> setter, const engine::Vec2& from, const engine::Vec2& to,
                       float seconds);
    TweenHandle FromTo(Setter<engine::Vec3> setter, const engine::Vec3& from, const engine::Vec3& to,
                       float seconds);
    TweenHandle FromTo(Setter<engine::Vec4> setter, const engine::Vec4& from, const engine::Vec4& to,
                       float seconds);

    // [SECTION] Control
    // Advances every tween once; the engine's Tweens stage calls it. Nested calls (from a callback) do
    // nothing.
    void Update(float deltaTime, float unscaledDeltaTime);
    // Stops every tween where it is, without callbacks.
    void KillAll();
    // Every tween whose target is `target` (a transform, or the receiver of a value tween's setter); returns
    // how many were stopped.
    int KillTweensOf(const engine::EngineObject& target, bool complete = false);
    // Tweens between their start and their end.
    size_t ActiveCount() const;
    // Grows the pools to hold this many tweens at once without allocating.
    void Reserve(size_t tweens);
    const TweenStats& Stats() const { return _stats; }

private:
    friend class TweenHandle;
    using Slot = detail::Slot;

    explicit TweenRunner(uint32_t shakeSeed);

    // A running slot with the common fields set, already in the active list.
    uint32_t Start(detail::Kind kind, const engine::EngineObject* target, float seconds);
    TweenHandle HandleOf(uint32_t index) const;
    // Targets are kept by handle; they all come from one engine, whose table resolves them.
    void AdoptHandles(const engine::HandleTable* handles);
    template <class T>
    TweenHandle StartValue(Getter<T> getter, Setter<T> setter, const engine::Vec4& from,
                           const engine::Vec4& to, uint8_t dims, bool fromGiven, float seconds);
    uint32_t AcquireSlot();
    uint32_t AcquirePath();
    void Release(uint32_t index);
    void PushFree(uint32_t index);

    // The slot if (index, generation) still names a running tween.
    Slot* Live(uint32_t index, uint32_t generation);
    const Slot* Live(uint32_t index, uint32_t generation) const;

    // The frame step of a tween that the update's inline step did not take. `target` is the looked-up target
    // (nullptr when the tween has none or it is gone).
    void Advance(uint32_t index, engine::EngineObject* target, float deltaTime, float unscaledDeltaTime);
    // Everything but the plain frame step: pause, delay, the start, loop ends and the end.
    void Step(uint32_t index, double dt, engine::EngineObject* target);
    // Captures the start values; false if the tween ended meanwhile (a getter's receiver is gone, or the
    // getter killed it).
    bool StartUp(uint32_t index, engine::EngineObject* target);
    // Sets the tweened value for eased progress `e`. May run a value tween's setter (user code).
    void Apply(uint32_t index, Slot& slot, float e, engine::EngineObject* target);
    // Ends the tween: its handles read as inactive from now on; the completion callback runs when asked.
    void End(uint32_t index, bool complete);
    // The bookkeeping half of End; returns the completion callback to run (empty unless complete).
    engine::Action Retire(uint32_t index, bool complete);
    void Kill(uint32_t index, uint32_t generation, bool complete);
    void Call(const engine::Action& action);
    // A value tween's setter or getter threw: log it (or keep a content error for after the update), end the
    // tween.
    void CallbackFailed(uint32_t index, uint32_t generation);
    void Grew(size_t before, size_t after);

    detail::RunnerLink* _link;          // shared with the handles; outlives the runner if they do
    engine::Engine* _engine = nullptr;  // the engine whose Tweens stage runs this one, if any
    engine::Log* _log = nullptr;        // its log (a runner of its own reports to stderr)
    int _hooks[2] = {0, 0};
    const engine::HandleTable* _handles = nullptr;  // where the targets' handles resolve (their engine's)
    Ease _defaultEase = kDefaultEase;
    std::vector<Slot> _slots;
    std::vector<detail::SlotCallbacks> _callbacks;  // by slot index
    std::vector<uint32_t> _active;                  // slot indices in start order
    uint32_t _freeHead;                             // free slots, oldest first (none: kNoSlot)
    uint32_t _freeTail;
    size_t _running = 0;
    std::vector<TweenPath> _paths;
    std::vector<uint32_t> _freePaths;
    uint32_t _shakeSeed;
    bool _updating = false;
    uint32_t _userCalls = 0;            // counts calls into callbacks, getters and setters
    std::exception_ptr _deferredError;  // a content error from a callback, rethrown after the update
    TweenStats _stats;
};

}  // namespace haul::tween
