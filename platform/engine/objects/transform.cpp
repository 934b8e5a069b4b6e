/*
 * Computes world placement from local values by walking up the parents, and turns world values
 * back into local ones when they are set. Nothing is cached, so a moved parent needs no update of
 * its children, and the cost of a read grows with depth. Changes of placement end in Changed,
 * which tells the listener if there is one. SetParent ties the parts together: it relinks the
 * tree, restores the world placement, passes the listener upwards and then refreshes the active
 * state.
 */
#include "platform/engine/objects/transform.h"

#include <algorithm>

#include "platform/engine/objects/scene.h"

namespace haul::engine {

Mat4 Transform::LocalToWorldMatrix() const {
    Mat4 local = TRS(_localPosition, _localRotation, _localScale);
    // The local matrix applies first, then the parent's. With no rotation, a child at (1,0,0)
    // under a parent at (10,0,0) with scale 2 lands at (12,0,0).
    return _parent ? _parent->LocalToWorldMatrix() * local : local;
}

Vec3 Transform::ChildPosition() const {
    return Vec3(_parent->LocalToWorldMatrix() * Vec4(_localPosition, 1.0f));
}

void Transform::SetChildPosition(const Vec3& world) {
    // Needs an invertible parent matrix, so no scale up the chain may be zero.
    _localPosition = Vec3(glm::inverse(_parent->LocalToWorldMatrix()) * Vec4(world, 1.0f));
    Changed();
}

Quat Transform::ChildRotation() const {
    return glm::normalize(_parent->Rotation() * _localRotation);
}

void Transform::SetRotation(const Quat& world) {
    Quat w = glm::normalize(world);
    // World rotation is parent times local, so the parent's inverse goes on the left. About one
    // shared axis, a parent at 90 degrees and a wanted 120 leave 30 locally.
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * w) : w;
    Changed();
}

void Transform::ListenToPlacement(PlacementListener* listener) {
    // Stops at the first transform that already has this listener, relying on the rule that
    // everything above it has it too. SetParent keeps that rule for new parents.
    for (Transform* t = this; t && t->_listener != listener; t = t->_parent)
        t->_listener = listener;
}

Vec3 Transform::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(LocalToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(LocalToWorldMatrix()) * Vec4(world, 1.0f));
}

Vec3 Transform::TransformVector(const Vec3& local) const {
    // The zero w drops the translation; TransformPoint passes 1 to keep it.
    return Vec3(LocalToWorldMatrix() * Vec4(local, 0.0f));
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
    Vec3 dir = worldTarget - Position();
    // A target at this very position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-7f) return;
    SetRotation(LookRotation(dir, up));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as its own child; SetParent thereby also refuses a
    // transform as its own parent.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Read before relinking, while the old parent chain still defines the world values.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();

    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        scene().RemoveRoot(this);
    }
    _parent = parent;
    if (_parent)
        _parent->_children.push_back(this);
    else
        scene().AddRoot(this);
    scene().HierarchyChanged();

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 parentScale = _parent ? _parent->LossyScale() : vec3::one;
        // Divides per axis: world scale 6 under a parent scale of 2 gives 3. Where the parent's
        // scale is zero, the world scale is stored as the local one.
        _localScale = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                           parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                           parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    }
    // What is below this transform now hangs under other transforms, which must hear of it when they move.
    if (_listener && _parent) _parent->ListenToPlacement(_listener);
    // The scale above was written directly, and without worldPositionStays nothing has told the
    // listener yet.
    Changed();
    // Comes last because it may run callbacks, which then see the new parent and the final
    // placement.
    object().RefreshActiveInHierarchy();
}

size_t Transform::SiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (_parent) {
        list = &_parent->_children;
    } else {
        for (SceneObject* o : scene().Roots())
            roots.push_back(&o->transform());
        list = &roots;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return static_cast<size_t>(it - list->begin());
}

void Transform::SetSiblingIndex(size_t index) {
    if (!_parent) {
        scene().RemoveRoot(this);
        scene().AddRoot(this, index);
        return;
    }
    scene().HierarchyChanged();
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index counts in the list without this transform and is clamped to its end. Moving A in
    // A, B, C to index 2 gives B, C, A, and so does index 9.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        // The first child with a matching name is taken, and there is no way back: of two siblings
        // named "Gates", only the first is searched for "Gates/Gate1". An empty path returns this
        // transform itself.
        for (Transform* child : current->_children) {
            if (child->object().Name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return *t;
}

}  // namespace haul::engine
