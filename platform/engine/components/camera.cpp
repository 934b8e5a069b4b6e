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
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    return glm::inverse(TRS(t.Position(), t.Rotation(), vec3::one));
}

Mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(FieldOfView), Aspect(), NearClip, FarClip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    Vec4 clip = ProjectionMatrix() * view;
    if (std::fabs(clip.w) < 1e-9f) return Vec3(0, 0, view.z);
    Vec3 ndc = Vec3(clip) / clip.w;
    return Vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(PixelWidth()),
                (ndc.y * 0.5f + 0.5f) * static_cast<float>(PixelHeight()), view.z);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    float ndcX = screen.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f;
    float ndcY = screen.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f;
    float tanHalf = std::tan(glm::radians(FieldOfView) * 0.5f);
    Vec3 view(ndcX * screen.z * tanHalf * Aspect(), ndcY * screen.z * tanHalf, screen.z);
    const Transform& t = transform();
    return t.Position() + t.Rotation() * view;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    Vec3 nearPoint = ScreenToWorldPoint(Vec3(screen, NearClip));
    Vec3 farPoint = ScreenToWorldPoint(Vec3(screen, NearClip + 1.0f));
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace haul::engine
