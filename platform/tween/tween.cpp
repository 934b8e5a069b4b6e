/*
 * Starts tweens through free functions that hold no state of their own: each finds the TweenRunner
 * of an engine and passes its arguments on. Transform tweens reach the engine through their
 * target, while value tweens take it as an argument and work through getter and setter delegates.
 * The runner's handle comes back unchanged, ready for chained settings. Dropping that handle does
 * not stop the tween, since its destructor only releases a share of the runner link.
 */
#include "platform/tween/tween.h"

#include "platform/engine/objects/transform.h"

namespace haul::tween {

using engine::Quat;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
// Used by the calls that start a transform tween; KillTweensOf goes through Find instead, because
// it has to cope with there being no runner.
TweenRunner& RunnerOf(Transform& target) {
    return TweenRunner::For(target.engine());
}
}  // namespace

TweenHandle Move(Transform& target, const Vec3& position, float seconds) {
    return RunnerOf(target).Move(target, position, seconds);
}
// The three single-axis forms go through MoveAxis, so a change there reaches all of them.
TweenHandle MoveX(Transform& target, float x, float seconds) {
    return MoveAxis(target, Axis::X, x, seconds);
}
TweenHandle MoveY(Transform& target, float y, float seconds) {
    return MoveAxis(target, Axis::Y, y, seconds);
}
TweenHandle MoveZ(Transform& target, float z, float seconds) {
    return MoveAxis(target, Axis::Z, z, seconds);
}
TweenHandle MoveAxis(Transform& target, Axis axis, float value, float seconds) {
    return RunnerOf(target).MoveAxis(target, axis, value, seconds);
}
TweenHandle LocalMove(Transform& target, const Vec3& localPosition, float seconds) {
    return RunnerOf(target).LocalMove(target, localPosition, seconds);
}
// The angles are passed on in degrees, so a caller holding radians must convert them first. The
// overload below takes a quaternion for callers that already have one.
TweenHandle Rotate(Transform& target, const Vec3& eulerDegrees, float seconds) {
    return RunnerOf(target).Rotate(target, eulerDegrees, seconds);
}
TweenHandle Rotate(Transform& target, const Quat& rotation, float seconds) {
    return RunnerOf(target).Rotate(target, rotation, seconds);
}
TweenHandle LocalRotate(Transform& target, const Vec3& eulerDegrees, float seconds) {
    return RunnerOf(target).LocalRotate(target, eulerDegrees, seconds);
}
TweenHandle LocalRotate(Transform& target, const Quat& rotation, float seconds) {
    return RunnerOf(target).LocalRotate(target, rotation, seconds);
}
TweenHandle LookAt(Transform& target, const Vec3& point, float seconds, AxisConstraint constraint,
                   const Vec3& up) {
    return RunnerOf(target).LookAt(target, point, seconds, constraint, up);
}
TweenHandle Path(Transform& target, std::span<const Vec3> points, float seconds, PathType type,
                 int resolution) {
    return RunnerOf(target).Path(target, points, seconds, type, resolution);
}
TweenHandle Path(Transform& target, std::initializer_list<Vec3> points, float seconds, PathType type,
                 int resolution) {
    // The span only views the list's array, which for a braced list at the call lasts until the
    // end of the caller's full expression. The points can therefore be read during this call, but
    // the view must not be kept for later frames.
    return RunnerOf(target).Path(target, std::span<const Vec3>(points.begin(), points.size()), seconds, type,
                                 resolution);
}
TweenHandle Scale(Transform& target, const Vec3& localScale, float seconds) {
    return RunnerOf(target).Scale(target, localScale, seconds);
}
TweenHandle Scale(Transform& target, float uniformScale, float seconds) {
    // The single factor is widened to a Vec3, so both Scale forms end in the same runner call.
    return RunnerOf(target).Scale(target, Vec3(uniformScale), seconds);
}
TweenHandle ShakeScale(Transform& target, float seconds, const Vec3& strength, int vibrato, float randomness,
                       bool fadeOut) {
    return RunnerOf(target).ShakeScale(target, seconds, strength, vibrato, randomness, fadeOut);
}
// With no runner for the engine there is nothing to stop, so the count is 0. Otherwise the runner
// does the work, and `complete` is handed to it as given.
int KillTweensOf(Transform& target, bool complete) {
    TweenRunner* runner = TweenRunner::Find(target.engine());
    return runner ? runner->KillTweensOf(target, complete) : 0;
}

// No start value is passed, only the getter to obtain it from. The getter, setter and end must
// share one value type, which also selects the overload.
TweenHandle To(engine::Engine& engine, Getter<float> getter, Setter<float> setter, float end, float seconds) {
    return TweenRunner::For(engine).To(getter, setter, end, seconds);
}
TweenHandle To(engine::Engine& engine, Getter<Vec2> getter, Setter<Vec2> setter, const Vec2& end,
               float seconds) {
    return TweenRunner::For(engine).To(getter, setter, end, seconds);
}
TweenHandle To(engine::Engine& engine, Getter<Vec3> getter, Setter<Vec3> setter, const Vec3& end,
               float seconds) {
    return TweenRunner::For(engine).To(getter, setter, end, seconds);
}
TweenHandle To(engine::Engine& engine, Getter<Vec4> getter, Setter<Vec4> setter, const Vec4& end,
               float seconds) {
    return TweenRunner::For(engine).To(getter, setter, end, seconds);
}
// Takes no getter, because the start is given outright; this suits a value that can be set but not
// read back.
TweenHandle FromTo(engine::Engine& engine, Setter<float> setter, float from, float to, float seconds) {
    return TweenRunner::For(engine).FromTo(setter, from, to, seconds);
}
TweenHandle FromTo(engine::Engine& engine, Setter<Vec2> setter, const Vec2& from, const Vec2& to,
                   float seconds) {
    return TweenRunner::For(engine).FromTo(setter, from, to, seconds);
}
TweenHandle FromTo(engine::Engine& engine, Setter<Vec3> setter, const Vec3& from, const Vec3& to,
                   float seconds) {
    return TweenRunner::For(engine).FromTo(setter, from, to, seconds);
}
TweenHandle FromTo(engine::Engine& engine, Setter<Vec4> setter, const Vec4& from, const Vec4& to,
                   float seconds) {
    return TweenRunner::For(engine).FromTo(setter, from, to, seconds);
}

// The setting belongs to the engine's runner, so it also affects tweens that other code starts
// there. To change a single tween, call SetEase on its handle.
void SetDefaultEase(engine::Engine& engine, Ease ease) {
    TweenRunner::For(engine).SetDefaultEase(ease);
}

}  // namespace haul::tween
