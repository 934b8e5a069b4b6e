#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, and the parent/child
// tree of the scene. World values are computed from the chain of parents on every call.

#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/objects/component.h"

namespace haul::engine {

class Transform;

// Hears of changes of placement: a listener set on a transform (ListenToPlacement) is told whenever the
// transform, or one above it, moves, turns, scales or changes its parent, or its object changes layer. The
// physics world listens to the transforms of its colliders, so that it places again only the colliders that
// moved.
class PlacementListener {
public:
    virtual void PlacementChanged(Transform& changed) = 0;

protected:
    ~PlacementListener() = default;
};

class Transform final : public Component {
    HAUL_COMPONENT(Transform, Component);

public:
    // Roots (the crowds' followers among them) take the short way; children go through the parent chain.
    Vec3 Position() const { return _parent ? ChildPosition() : _localPosition; }
    void SetPosition(const Vec3& world) {
        if (_parent) {
            SetChildPosition(world);
        } else {
            _localPosition = world;
            Changed();
        }
    }
    Quat Rotation() const { return _parent ? ChildRotation() : _localRotation; }
    void SetRotation(const Quat& world);
    Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    // World scale, ignoring skew: the product of the local scales up the chain.
    Vec3 LossyScale() const;

    const Vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vec3& p) {
        _localPosition = p;
        Changed();
    }
    const Quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quat& q) {
        _localRotation = glm::normalize(q);
        Changed();
    }
    Vec3 LocalEulerAngles() const { return QuatToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) {
        _localRotation = EulerToQuat(degrees);
        Changed();
    }
    const Vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vec3& s) {
        _localScale = s;
        Changed();
    }

    Vec3 Forward() const { return Rotation() * vec3::forward; }
    Vec3 Right() const { return Rotation() * vec3::right; }
    Vec3 Up() const { return Rotation() * vec3::up; }

    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }
    // Direction and scale, no translation.
    Vec3 TransformVector(const Vec3& local) const;

    void Translate(const Vec3& world) { SetPosition(Position() + world); }
    void LookAt(const Vec3& worldTarget, const Vec3& up = vec3::up);

    Transform* Parent() const { return _parent; }
    // Keeps the world placement when worldPositionStays, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return _children; }
    size_t ChildCount() const { return _children.size(); }
    Transform* GetChild(size_t index) const { return index < _children.size() ? _children[index] : nullptr; }
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    bool IsChildOf(const Transform& ancestor) const;
    // Descendant by a "/"-separated path of names relative to this transform.
    Transform* Find(std::string_view path) const;
    Transform& Root();

    // From now on `listener` hears of every change of this transform's placement, and of those of the
    // transforms above it (which get it too, as does any later parent). One listener per engine: the
    // transform keeps it for as long as it lives.
    void ListenToPlacement(PlacementListener* listener);
    // Whether a listener hears of this transform (so whether anything below it needs to).
    bool IsListenedTo() const { return _listener != nullptr; }

private:
    friend class SceneObject;
    friend class Scene;
    Transform() = default;
    Vec3 ChildPosition() const;
    void SetChildPosition(const Vec3& world);
    Quat ChildRotation() const;
    void Changed() {
        if (_listener) [[unlikely]]
            _listener->PlacementChanged(*this);
    }

    // The parent next to the position: setting a world position reads both, and they then share a cache line.
    Transform* _parent = nullptr;
    PlacementListener* _listener = nullptr;  // set on the transforms of colliders and those above them
    Vec3 _localPosition{0};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1};
    std::vector<Transform*> _children;
};

}  // namespace haul::engine
