#include "platform/engine/light.h"

#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace haul::engine {
namespace {
// Enabled lights by the order in which they were enabled; the engine runs on one thread. Ordered by a serial
// rather than kept in a vector, so that enabling and disabling many lights (a scene load) is not quadratic.
std::map<uint64_t, Light*>& EnabledLights() {
    static std::map<uint64_t, Light*> lights;
    return lights;
}
uint64_t g_nextEnableSerial = 1;
}  // namespace

void Light::Forget() {
    if (_enableSerial) EnabledLights().erase(_enableSerial);
    _enableSerial = 0;
}

Vec3 Light::Direction() const {
    return glm::normalize(transform().Rotation() * vec3::forward);
}

Light* Light::Main() {
    Engine* engine = Engine::Current();
    for (const auto& [serial, light] : EnabledLights()) {
        if (engine && &light->scene() != engine->ActiveScene()) continue;
        if (light->IsActiveAndEnabled()) return light;
    }
    return nullptr;
}

void Light::OnEnable() {
    Forget();
    _enableSerial = g_nextEnableSerial++;
    EnabledLights().emplace(_enableSerial, this);
}

void Light::OnDisable() {
    Forget();
}

// A light destroyed without being disabled first must not stay in the list.
Light::~Light() {
    Forget();
}

}  // namespace haul::engine
