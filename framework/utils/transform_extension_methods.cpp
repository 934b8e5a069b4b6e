/*
 * Moves, turns, scales, reparents and relayers transforms. The single-axis functions are thin
 * wrappers over templates that read a whole vector, change one component and write it back, and
 * the reset functions return the transform they were given so that they can be nested. Positions
 * are world-space unless the name says local, while scale is the local one. Nothing is stored
 * between calls.
 */
#include "framework/utils/transform_extension_methods.h"

#include "platform/engine/engine.h"

namespace haul::framework::ExtensionMethods {

Vec3 GetDirectionTo(const Transform& transform, const Vec3& target) {
    Vec3 d = target - transform.Position();
    float len = glm::length(d);
    // A target at the transform's own position gives the zero vector instead of a division by
    // zero, so callers can't count on unit length.
    return len > 0 ? d / len : Vec3(0);
}

void AddChildren(Transform& transform, std::span<engine::SceneObject* const> children) {
    for (engine::SceneObject* child : children)
        if (child) child->transform().SetParent(&transform, true);
}

void AddChildren(Transform& transform, std::span<engine::Component* const> children) {
    for (engine::Component* child : children)
        if (child) child->transform().SetParent(&transform, true);
}

void ResetChildPositions(Transform& transform, bool recursive) {
    const std::vector<Transform*> children = transform.Children();
    for (Transform* child : children) {
        // This is the world position, so children land on the world origin, not on their parent.
        // Each child moves before its own descendants are placed; the other way round, its move
        // could carry them off again.
        child->SetPosition(Vec3(0));
        if (recursive) ResetChildPositions(*child, true);
    }
}

void SetChildLayers(Transform& transform, std::string_view layerName, bool recursive) {
    int layer = transform.engine().layers().NameToLayer(layerName);
    // An unknown layer, reported as a negative index, changes nothing. Otherwise only objects
    // below the given transform change; its own keeps its layer.
    if (layer < 0) return;
    for (Transform* child : transform.Children()) {
        child->object().SetLayer(layer);
        if (recursive) SetChildLayers(*child, layerName, true);
    }
}

namespace {
// Axis is the vector index: 0 for x, 1 for y, 2 for z.
template <int Axis>
void AddPosition(Transform& t, float v) {
    Vec3 p = t.Position();
    p[Axis] += v;
    t.SetPosition(p);
}
template <int Axis>
void SetPosition(Transform& t, float v) {
    Vec3 p = t.Position();
    p[Axis] = v;
    t.SetPosition(p);
}
template <int Axis>
void SetScale(Transform& t, float v) {
    Vec3 s = t.LocalScale();
    s[Axis] = v;
    t.SetLocalScale(s);
}
template <int Axis>
void SetLocalPosition(Transform& t, float v) {
    Vec3 p = t.LocalPosition();
    p[Axis] = v;
    t.SetLocalPosition(p);
}
template <int Axis>
void SetEuler(Transform& t, float v) {
    // The other two angles are written back just as EulerAngles reports them.
    Vec3 e = t.EulerAngles();
    e[Axis] = v;
    t.SetEulerAngles(e);
}
}  // namespace

void AddX(Transform& t, float v) {
    AddPosition<0>(t, v);
}
void AddY(Transform& t, float v) {
    AddPosition<1>(t, v);
}
void AddZ(Transform& t, float v) {
    AddPosition<2>(t, v);
}
void SetPositionX(Transform& t, float v) {
    SetPosition<0>(t, v);
}
void SetPositionY(Transform& t, float v) {
    SetPosition<1>(t, v);
}
void SetPositionZ(Transform& t, float v) {
    SetPosition<2>(t, v);
}
void SetScaleX(Transform& t, float v) {
    SetScale<0>(t, v);
}
void SetScaleY(Transform& t, float v) {
    SetScale<1>(t, v);
}
void SetScaleZ(Transform& t, float v) {
    SetScale<2>(t, v);
}
void SetLocalPositionX(Transform& t, float v) {
    SetLocalPosition<0>(t, v);
}
void SetLocalPositionY(Transform& t, float v) {
    SetLocalPosition<1>(t, v);
}
void SetLocalPositionZ(Transform& t, float v) {
    SetLocalPosition<2>(t, v);
}
void SetEulerAnglesX(Transform& t, float v) {
    SetEuler<0>(t, v);
}
void SetEulerAnglesY(Transform& t, float v) {
    SetEuler<1>(t, v);
}
void SetEulerAnglesZ(Transform& t, float v) {
    SetEuler<2>(t, v);
}

Transform& ResetPos(Transform& t) {
    t.SetPosition(Vec3(0));
    return t;
}
Transform& ResetRot(Transform& t) {
    t.SetRotation(engine::IdentityQuat());
    return t;
}
Transform& ResetScale(Transform& t) {
    t.SetLocalScale(Vec3(1));
    return t;
}
Transform& ResetPosRot(Transform& t) {
    return ResetRot(ResetPos(t));
}
Transform& Reset(Transform& t) {
    return ResetScale(ResetRot(ResetPos(t)));
}

void LookAtSlow(Transform& transform, const Vec3& target, float speed) {
    Vec3 direction = target - transform.Position();
    // Too close to give a direction to look along, so the rotation stays.
    if (glm::length(direction) < 1e-7f) return;
    // A share of the remaining turn, not a fixed angle: at speed 5 and a deltaTime of 0.02 the
    // factor is 0.1, so repeated calls turn ever more slowly towards the target.
    float factor = transform.engine().time().deltaTime * speed;
    transform.SetRotation(engine::Lerp(transform.Rotation(), engine::LookRotation(direction), factor));
}

}  // namespace haul::framework::ExtensionMethods
