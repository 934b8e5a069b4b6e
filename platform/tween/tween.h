#pragma once
// The tweening library's front door: timed interpolations of transforms and of any value with a getter and a
// setter, run by the engine's tween runner (see tween_runner.h). Transform tweens use the transform's engine;
// value tweens are given theirs.
//
//   tween::Move(door.transform(), open, 0.7f).OnComplete(Action::Bind<&Door::OnOpened>(this));
//   tween::MoveY(transform(), transform().Position().y - 150, 1.0f);
//   TweenHandle h = tween::Path(transform(), points, seconds, PathType::CatmullRom, 10);
//   h.Kill();                                                // stays where it is, no completion
//   tween::Rotate(transform(), Vec3(0, 10, 0), 1.0f);        // Euler degrees, shortest arc
//   tween::ShakeScale(transform(), 3.0f, {0, 0.5f, 0}, 6, 100, true);
//   tween::To(img->engine(), Getter<float>::Bind<&Image::Alpha>(img), Setter<float>::Bind<&Image::SetAlpha>(img),
//             0.2f, 0.4f);
//
// Every start returns a TweenHandle; configure it in the same expression (SetEase, SetSnapping, SetDelay,
// SetLoops, SetUnscaledTime, OnComplete). The default ease is OutQuad (SetDefaultEase changes it per engine).

#include <initializer_list>
#include <span>

#include "platform/tween/ease.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_path.h"
#include "platform/tween/tween_runner.h"
#include "platform/tween/tween_types.h"

namespace haul::tween {

// [SECTION] Transform tweens
TweenHandle Move(engine::Transform& target, const engine::Vec3& position, float seconds);
TweenHandle MoveX(engine::Transform& target, float x, float seconds);
TweenHandle MoveY(engine::Transform& target, float y, float seconds);
TweenHandle MoveZ(engine::Transform& target, float z, float seconds);
TweenHandle MoveAxis(engine::Transform& target, Axis axis, float value, float seconds);
TweenHandle LocalMove(engine::Transform& target, const engine::Vec3& localPosition, float seconds);
TweenHandle Rotate(engine::Transform& target, const engine::Vec3& eulerDegrees, float seconds);
TweenHandle Rotate(engine::Transform& target, const engine::Quat& rotation, float seconds);
TweenHandle LocalRotate(engine::Transform& target, const engine::Vec3& eulerDegrees, float seconds);
TweenHandle LocalRotate(engine::Transform& target, const engine::Quat& rotation, float seconds);
TweenHandle LookAt(engine::Transform& target, const engine::Vec3& point, float seconds,
                   AxisConstraint constraint = AxisConstraint::None,
                   const engine::Vec3& up = engine::vec3::up);
TweenHandle Path(engine::Transform& target, std::span<const engine::Vec3> points, float seconds,
                 PathType type = PathType::CatmullRom, int resolution = 10);
TweenHandle Path(engine::Transform& target, std::initializer_list<engine::Vec3> points, float seconds,
                 PathType type = PathType::CatmullRom, int resolution = 10);
TweenHandle Scale(engine::Transform& target, const engine::Vec3& localScale, float seconds);
TweenHandle Scale(engine::Transform& target, float uniformScale, float seconds);
TweenHandle ShakeScale(engine::Transform& target, float seconds, const engine::Vec3& strength,
                       int vibrato = 10, float randomness = 90, bool fadeOut = true);
// Stops every tween of this transform; returns how many.
int KillTweensOf(engine::Transform& target, bool complete = false);

// [SECTION] Value tweens, run by the given engine's runner
TweenHandle To(engine::Engine& engine, Getter<float> getter, Setter<float> setter, float end, float seconds);
TweenHandle To(engine::Engine& engine, Getter<engine::Vec2> getter, Setter<engine::Vec2> setter,
               const engine::Vec2& end, float seconds);
TweenHandle To(engine::Engine& engine, Getter<engine::Vec3> getter, Setter<engine::Vec3> setter,
               const engine::Vec3& end, float seconds);
TweenHandle To(engine::Engine& engine, Getter<engine::Vec4> getter, Setter<engine::Vec4> setter,
               const engine::Vec4& end, float seconds);
TweenHandle FromTo(engine::Engine& engine, Setter<float> setter, float from, float to, float seconds);
TweenHandle FromTo(engine::Engine& engine, Setter<engine::Vec2> setter, const engine::Vec2& from,
                   const engine::Vec2& to, float seconds);
TweenHandle FromTo(engine::Engine& engine, Setter<engine::Vec3> setter, const engine::Vec3& from,
                   const engine::Vec3& to, float seconds);
TweenHandle FromTo(engine::Engine& engine, Setter<engine::Vec4> setter, const engine::Vec4& from,
                   const engine::Vec4& to, float seconds);

// The default ease of tweens started from now on in the engine.
void SetDefaultEase(engine::Engine& engine, Ease ease);

}  // namespace haul::tween
