/*
 * Emits particles in a cone and advances them on the CPU each frame. Play and the looping branch
 * of Simulate both feed Emit, which enforces the cap; Simulate then ages, moves, recolours and
 * removes particles. Random values come from one per-system generator, so the order of draws is
 * part of a repeatable run.
 */
#include "platform/engine/components/particle_system.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/engine.h"
#include "platform/engine/objects/enabled_list.h"
#include "platform/engine/objects/scene_object.h"

namespace haul::engine {
namespace {
constexpr float kStandardGravity = 9.81f;
}  // namespace

float Particle::CurrentSize() const {
    float t = std::clamp(Progress(), 0.0f, 1.0f);
    // The quadratic term delays the shrinking: the factor is 0.85 at half life and 0.4 at the end.
    return size * (1.0f - 0.6f * t * t);
}

const std::vector<ParticleSystem*>& ParticleSystem::EnabledSystems(const Scene& scene) {
    return EnabledList<ParticleSystem>::In(scene);
}

void ParticleSystem::OnEnable() {
    EnabledList<ParticleSystem>::Of(scene()).Add(this);
}

void ParticleSystem::OnDisable() {
    EnabledList<ParticleSystem>::Of(scene()).Remove(this);
}

ParticleSystem::~ParticleSystem() {
    EnabledList<ParticleSystem>::Of(scene()).Remove(this);
}

void ParticleSystem::OnWake() {
    // A generator of its own, seeded from the object's path, so that effects never shift the random draws the
    // game makes and a run stays repeatable.
    _rng = std::hash<std::string>{}(object().Path()) | 1u;
    if (PlayOnWake) Play();
}

float ParticleSystem::NextRandom() {
    // A zero state would stay zero through every shift and xor, so it is replaced first.
    if (_rng == 0) _rng = 0x9e3779b97f4a7c15ull;
    // xorshift64*
    _rng ^= _rng >> 12;
    _rng ^= _rng << 25;
    _rng ^= _rng >> 27;
    uint64_t r = _rng * 0x2545f4914f6cdd1dull;
    // The top 24 bits fit a float exactly, so the largest result stays just below 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Play() {
    _playing = true;
    // Dropping the leftover fraction makes each start alike. Particles already in flight stay and
    // count towards the cap.
    _emitDebt = 0;
    Emit(BurstCount);
}

void ParticleSystem::Stop() {
    _playing = false;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const int room = std::max(0, MaxParticles - static_cast<int>(_particles.size()));
    count = std::min(count, room);
    const Transform& t = transform();
    const Vec3 origin = t.Position();
    const Quat rotation = t.Rotation();
    const float spread = glm::radians(std::clamp(SpreadAngle, 0.0f, 180.0f));
    const float cosMin = std::cos(spread);
    for (int i = 0; i < count; ++i) {
        // Uniform direction inside the cone around +Y.
        float z = 1.0f - NextRandom() * (1.0f - cosMin);
        float phi = NextRandom() * 6.2831853f;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Vec3 local(r * std::cos(phi), z, r * std::sin(phi));
        Particle p;
        p.position = origin;
        float speed = Speed * (1.0f + SpeedVariation * (NextRandom() * 2.0f - 1.0f));
        p.velocity = rotation * local * speed;
        p.lifetime = std::max(0.01f, Lifetime * (1.0f + LifetimeVariation * (NextRandom() * 2.0f - 1.0f)));
        p.size = Size * (0.75f + 0.5f * NextRandom());
        p.color = StartColor;
        _particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (_playing && Looping && EmissionRate > 0) {
        // Carries the fraction between frames: at 10 per second and a 0.25 s step, 2.5 emits 2 and
        // keeps 0.5, so the next step emits 3. Particles refused by the cap are not owed later.
        _emitDebt += EmissionRate * dt;
        int whole = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(whole);
        Emit(whole);
    }
    const Vec3 gravity(0, -kStandardGravity * Gravity, 0);
    // The clamp stops strong drag or a long step from reversing the velocity.
    const float keep = std::max(0.0f, 1.0f - Drag * dt);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        float t = std::clamp(p.Progress(), 0.0f, 1.0f);
        p.color = glm::mix(StartColor, EndColor, t);
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    // Must follow the removal, so the step that kills the last particle also ends playback.
    if (_playing && !Looping && _particles.empty()) _playing = false;
}

void ParticleSystem::OnFrame() {
    Simulate(time().deltaTime);
}

}  // namespace haul::engine
