/*
 * Converts between world positions and screen pixels for a left-handed perspective camera, and
 * finds a scene's main one among the cameras listed while enabled. The pose comes from the
 * transform or from the caller, while the projection follows the current screen size. Screen
 * points carry their depth along the view axis in z, which is what lets ScreenToWorldPoint undo
 * WorldToScreenPoint.
 */
#include "platform/engine/components/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/objects/enabled_list.h"
#include "platform/engine/objects/scene_object.h"

namespace haul::engine {

void Camera::OnEnable() {
    EnabledList<Camera>::Of(scene()).Add(this);
}

void Camera::OnDisable() {
    EnabledList<Camera>::Of(scene()).Remove(this);
}

Camera::~Camera() {
    EnabledList<Camera>::Of(scene()).Remove(this);
}

Camera* Camera::Main(const Scene& scene) {
    for (Camera* c : EnabledList<Camera>::In(scene))
        if (c->object().CompareTag(kMainTag) && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

int Camera::PixelWidth() const {
    return engine().screen().width;
}
int Camera::PixelHeight() const {
    return engine().screen().height;
}

float Camera::Aspect() const {
    int h = PixelHeight();
    // A screen of no height counts as square, which avoids a division by zero.
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // Scale is left at one, so scaling the camera's object does not distort the view.
    return glm::inverse(TRS(t.Position(), t.Rotation(), vec3::one));
}

Mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(FieldOfView), Aspect(), NearClip, FarClip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Transform& t = transform();
    return WorldToScreenPoint(world, t.Position(), t.Rotation());
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, const Vec3& position, const Quat& rotation) const {
    Vec4 view = glm::inverse(TRS(position, rotation, vec3::one)) * Vec4(world, 1.0f);
    Vec4 clip = ProjectionMatrix() * view;
    // Here w equals the view depth, so a point level with the camera has no place on the screen.
    // Points behind it do get x and y, but mirrored; the negative z tells them apart.
    if (std::fabs(clip.w) < 1e-9f) return Vec3(0, 0, view.z);
    Vec3 ndc = Vec3(clip) / clip.w;
    // Maps -1..1 to pixels from the bottom left: x of 0.5 on a width of 800 gives 600.
    return Vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(PixelWidth()),
                (ndc.y * 0.5f + 0.5f) * static_cast<float>(PixelHeight()), view.z);
}

namespace {
// The point at `screen` (pixels and depth) for a camera of this field of view and aspect at the pose.
Vec3 ScreenToWorld(const Vec3& screen, float width, float height, float fieldOfView, float aspect,
                   const Vec3& position, const Quat& rotation) {
    float ndcX = screen.x / width * 2.0f - 1.0f;
    float ndcY = screen.y / height * 2.0f - 1.0f;
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Half the view's height at a depth is depth times tanHalf: with 90 degrees at depth 10 it is
    // 10, so ndcY 0.5 lands 5 above the axis.
    Vec3 view(ndcX * screen.z * tanHalf * aspect, ndcY * screen.z * tanHalf, screen.z);
    return position + rotation * view;
}
}  // namespace

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Transform& t = transform();
    return ScreenToWorld(screen, static_cast<float>(PixelWidth()), static_cast<float>(PixelHeight()),
                         FieldOfView, Aspect(), t.Position(), t.Rotation());
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    const Transform& t = transform();
    return ScreenPointToRay(screen, t.Position(), t.Rotation());
}

Ray Camera::ScreenPointToRay(const Vec2& screen, const Vec3& position, const Quat& rotation) const {
    const float w = static_cast<float>(PixelWidth()), h = static_cast<float>(PixelHeight());
    // The ray starts on the near plane, and a second point one unit deeper under the same pixel
    // gives its direction.
    Vec3 nearPoint = ScreenToWorld(Vec3(screen, NearClip), w, h, FieldOfView, Aspect(), position, rotation);
    Vec3 farPoint =
        ScreenToWorld(Vec3(screen, NearClip + 1.0f), w, h, FieldOfView, Aspect(), position, rotation);
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace haul::engine
