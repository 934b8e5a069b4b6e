#include "game/rope/steer_input.h"

#include <cmath>

#include "framework/signals/level_signals.h"
#include "game/rope/input_system.h"
#include "game/rope/rope_head.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/ui/focus.h"

namespace haul::game {
namespace {

using engine::Key;
using engine::Vec2;
using engine::Vec3;

constexpr Key kRight[] = {Key::Right, Key::D};
constexpr Key kLeft[] = {Key::Left, Key::A};
constexpr Key kUp[] = {Key::Up, Key::W};
constexpr Key kDown[] = {Key::Down, Key::S};

template <size_t N>
bool Held(const engine::Input& in, const Key (&keys)[N]) {
    for (Key k : keys)
        if (in.KeyHeld(k)) return true;
    return false;
}

template <size_t N>
bool Pressed(const engine::Input& in, const Key (&keys)[N]) {
    for (Key k : keys)
        if (in.KeyPressed(k)) return true;
    return false;
}

// The field's directions as the camera sees them: right, and away from the player, both level.
void FieldAxes(const engine::Scene& scene, Vec3& right, Vec3& away) {
    right = Vec3(1, 0, 0);
    away = Vec3(0, 0, 1);
    const engine::Camera* camera = engine::Camera::Main(scene);
    if (!camera) return;
    const Vec3 r(camera->transform().Right().x, 0, camera->transform().Right().z);
    const Vec3 f(camera->transform().Forward().x, 0, camera->transform().Forward().z);
    if (glm::length(r) > 1e-4f) right = glm::normalize(r);
    if (glm::length(f) > 1e-4f) away = glm::normalize(f);
}

}  // namespace

void SteerInput::OnSyncStart() {
    if (!SignalBus) return;
    SignalBus->Sub<framework::OnStartLevel>(this, &SteerInput::OnStartLevel);
    SignalBus->Sub<framework::FinishSignal>(this, &SteerInput::OnFinishLevel);
}

void SteerInput::OnStartLevel() {
    _playing = true;
}

void SteerInput::OnFinishLevel() {
    // As a drag held when the battle is decided, the rope end is left where it is.
    _playing = false;
    _steering = false;
}

Vec2 SteerInput::Direction() const {
    const engine::Input& in = input();
    const Vec2 keys(static_cast<float>(Held(in, kRight)) - static_cast<float>(Held(in, kLeft)),
                    static_cast<float>(Held(in, kUp)) - static_cast<float>(Held(in, kDown)));
    if (keys != Vec2(0)) return glm::normalize(keys);
    const Vec2 stick = in.LeftStick();
    const float length = glm::length(stick);
    return length > kStickThreshold ? stick / std::fmax(length, 1.0f) : Vec2(0);
}

void SteerInput::LetGo() {
    _steering = false;
    if (AllyRopeHead* head = _head.Get()) head->EndMove();
}

void SteerInput::OnFrame() {
    AllyRopeHead* head = _head.Get();
    if (!_playing || !head) return;
    const engine::Input& in = input();
    // The pointer's drag, or a panel, has the rope end or the keys now.
    const InputSystem* pointer = _pointer.Get();
    if ((pointer && pointer->IsDragging()) || ui::FocusScope::Shown(scene())) {
        if (_steering && !(pointer && pointer->IsDragging())) LetGo();
        _steering = false;
        return;
    }
    const Vec2 direction = Direction();
    if (!_steering) {
        const bool pressed =
            Pressed(in, kRight) || Pressed(in, kLeft) || Pressed(in, kUp) || Pressed(in, kDown);
        const bool pushed = glm::length(in.LeftStick()) > kStickThreshold;
        if (!(pressed || pushed) || !head->EnabledMove()) return;
        head->StartMove();
        _steering = true;
        _idle = 0;
    }
    // Hooked (or its rope is past moving): the keys let go of it, as a finger lifted after the hook does.
    if (!head->EnabledMove()) {
        LetGo();
        return;
    }
    if (direction == Vec2(0)) {
        _idle += time().deltaTime;
        if (_idle >= kLetGo) LetGo();
        return;
    }
    _idle = 0;
    Vec3 right, away;
    FieldAxes(scene(), right, away);
    const Vec3 way = right * direction.x + away * direction.y;
    head->MoveTowards(head->transform().Position() + way * kReach);
}

}  // namespace haul::game
