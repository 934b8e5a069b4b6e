#pragma once
// Helpers over transforms: distances, directions, re-parenting and one-component setters. World values unless
// the name says local.

#include <span>
#include <string_view>

#include "platform/engine/objects/scene_object.h"
#include "platform/engine/objects/transform.h"

namespace haul::framework::ExtensionMethods {

using engine::Transform;
using engine::Vec3;

inline float GetDistanceTo(const Transform& transform, const Transform& toTransform) {
    return glm::distance(transform.Position(), toTransform.Position());
}
inline float GetDistanceTo(const Transform& transform, const Vec3& toPosition) {
    return glm::distance(transform.Position(), toPosition);
}
// (target - own world position), normalised; the zero vector when they coincide.
Vec3 GetDirectionTo(const Transform& transform, const Vec3& target);
inline Vec3 GetDirectionTo(const Transform& transform, const Transform& toTransform) {
    return GetDirectionTo(transform, toTransform.Position());
}

// Makes each child a child of `transform`, in order, keeping its world placement.
void AddChildren(Transform& transform, std::span<engine::SceneObject* const> children);
void AddChildren(Transform& transform, std::span<engine::Component* const> children);
// World position of each direct child = origin; with `recursive`, each child's children after it, depth first.
void ResetChildPositions(Transform& transform, bool recursive);
// Gives the named layer to every direct child's object (with `recursive`, to all descendants); the transform's
// own object keeps its layer. An unknown layer name changes nothing.
void SetChildLayers(Transform& transform, std::string_view layerName, bool recursive);

void AddX(Transform& transform, float value);
void AddY(Transform& transform, float value);
void AddZ(Transform& transform, float value);
void SetPositionX(Transform& transform, float value);
void SetPositionY(Transform& transform, float value);
void SetPositionZ(Transform& transform, float value);
void SetScaleX(Transform& trans, float value);
void SetScaleY(Transform& trans, float value);
void SetScaleZ(Transform& trans, float value);
void SetLocalPositionX(Transform& trans, float value);
void SetLocalPositionY(Transform& trans, float value);
void SetLocalPositionZ(Transform& trans, float value);
void SetEulerAnglesX(Transform& trans, float value);
void SetEulerAnglesY(Transform& trans, float value);
void SetEulerAnglesZ(Transform& trans, float value);

Transform& ResetPos(Transform& transform);
Transform& ResetRot(Transform& transform);
Transform& ResetScale(Transform& transform);
Transform& ResetPosRot(Transform& transform);
Transform& Reset(Transform& transform);

// Rotation = normalised linear interpolation (factor clamped to 0..1) from the current rotation towards the
// look rotation along (target - own world position), with factor frame time x speed.
void LookAtSlow(Transform& transform, const Vec3& target, float speed);
inline void LookAtSlow(Transform& transform, const Transform& target, float speed) {
    LookAtSlow(transform, target.Position(), speed);
}

}  // namespace haul::framework::ExtensionMethods

namespace haul::framework::VectorExtensionMethods {
// The transform's up / right / forward direction, negated.
inline engine::Vec3 down(const engine::Transform& t) {
    return -t.Up();
}
inline engine::Vec3 left(const engine::Transform& t) {
    return -t.Right();
}
inline engine::Vec3 backward(const engine::Transform& t) {
    return -t.Forward();
}
}  // namespace haul::framework::VectorExtensionMethods
