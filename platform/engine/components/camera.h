#pragma once
// Perspective camera, looking along its +Z axis. Screen points are pixels with the origin at the bottom-left;
// a screen point's z is the depth in world units along the camera's forward axis.

#include "platform/engine/core/math.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::engine {

class Camera : public Behaviour {
    HAUL_COMPONENT(Camera, Behaviour);

public:
    static constexpr const char* kMainTag = "MainCamera";
    static constexpr Color kDefaultBackground{0.655f, 0.773f, 0.922f, 1};

    float FieldOfView = 60;  // vertical, degrees
    float NearClip = 0.3f;
    float FarClip = 1000;
    Color BackgroundColor = kDefaultBackground;

    template <class B>
    static void Reflect(B& type) {
        type.Field("FieldOfView", &Camera::FieldOfView)
            .Field("NearClip", &Camera::NearClip)
            .Field("FarClip", &Camera::FarClip)
            .Field("BackgroundColor", &Camera::BackgroundColor);
    }

    // The scene's first enabled camera tagged "MainCamera" on an active object, in the order they were enabled.
    static Camera* Main(const Scene& scene);

    float Aspect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const Vec2& screen) const;
    // The same, for this camera standing at `position` turned by `rotation` (where it stood at another
    // moment, say).
    Vec3 WorldToScreenPoint(const Vec3& world, const Vec3& position, const Quat& rotation) const;
    Ray ScreenPointToRay(const Vec2& screen, const Vec3& position, const Quat& rotation) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;
};

}  // namespace haul::engine
