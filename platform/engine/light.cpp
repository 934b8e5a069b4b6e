#include "platform/engine/light.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace haul::engine {
namespace {
// Enabled lights in the order they were enabled; the engine runs on one thread.
std::vector<Light*>& EnabledLights() {
    static std::vector<Light*> lights;
    return lights;
}

void Forget(Light* light) {
    auto& list = EnabledLights();
    list.erase(std::remove(list.begin(), list.end(), light), list.end());
}
}  // namespace

Vec3 Light::Direction() const {
    return glm::normalize(transform().Rotation() * vec3::forward);
}

Light* Light::Main() {
    Engine* engine = Engine::Current();
    for (Light* light : EnabledLights()) {
        if (engine && &light->scene() != engine->ActiveScene()) continue;
        if (light->IsActiveAndEnabled()) return light;
    }
    return nullptr;
}

void Light::OnEnable() {
    Forget(this);
    EnabledLights().push_back(this);
}

void Light::OnDisable() {
    Forget(this);
}

// A light destroyed without being disabled first must not stay in the list.
Light::~Light() {
    Forget(this);
}

}  // namespace haul::engine
