#include "platform/engine/components/light.h"

#include "platform/engine/objects/enabled_list.h"
#include "platform/engine/objects/scene_object.h"

namespace haul::engine {

Vec3 Light::Direction() const {
    return glm::normalize(transform().Rotation() * vec3::forward);
}

Light* Light::Main(const Scene& scene) {
    for (Light* light : EnabledList<Light>::In(scene))
        if (light->IsActiveAndEnabled()) return light;
    return nullptr;
}

void Light::OnEnable() {
    EnabledList<Light>::Of(scene()).Add(this);
}

void Light::OnDisable() {
    EnabledList<Light>::Of(scene()).Remove(this);
}

// A light destroyed without being disabled first must not stay in the list.
Light::~Light() {
    EnabledList<Light>::Of(scene()).Remove(this);
}

}  // namespace haul::engine
