#pragma once
// A particle system: bursts of small round particles simulated on the CPU every frame, so headless runs and
// tests see the same particles the renderer draws. Particles live in world space: moving the object after a
// burst leaves the burst where it was.

#include <cstdint>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::engine {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;            // seconds since it was emitted
    float lifetime = 1;       // seconds it lives
    float size = 0.2f;        // diameter at birth, world units
    Color color{1, 1, 1, 1};  // StartColor turning into EndColor over the particle's life

    float Progress() const { return lifetime > 0 ? age / lifetime : 1.0f; }
    // The drawn diameter: particles shrink towards the end of their life.
    float CurrentSize() const;
};

class ParticleSystem : public Behaviour {
    HAUL_COMPONENT(ParticleSystem, Behaviour);

public:
    int BurstCount = 30;             // particles emitted by each Play()
    float Lifetime = 1.0f;           // seconds, each particle
    float LifetimeVariation = 0.3f;  // fraction of Lifetime drawn at random either way
    float Speed = 4.0f;              // initial speed, world units per second
    float SpeedVariation = 0.4f;     // fraction of Speed drawn at random either way
    float Size = 0.25f;              // diameter, world units
    Color StartColor{1, 1, 1, 1};
    Color EndColor{1, 1, 1, 0};  // the colour a particle turns towards over its life (alpha fades too)
    float Gravity = 1.0f;        // multiple of the standard gravity (9.81 down)
    float Drag = 0.5f;           // fraction of the velocity lost per second
    float SpreadAngle =
        60.0f;  // half-angle, degrees, of the cone around the object's up axis (180: all round)
    bool PlayOnWake = false;
    bool Looping = false;  // keep emitting EmissionRate particles per second after the burst
    float EmissionRate = 0.0f;
    int MaxParticles = 2000;

    template <class B>
    static void Reflect(B& type) {
        type.Field("BurstCount", &ParticleSystem::BurstCount)
            .Field("Lifetime", &ParticleSystem::Lifetime)
            .Field("LifetimeVariation", &ParticleSystem::LifetimeVariation)
            .Field("Speed", &ParticleSystem::Speed)
            .Field("SpeedVariation", &ParticleSystem::SpeedVariation)
            .Field("Size", &ParticleSystem::Size)
            .Field("StartColor", &ParticleSystem::StartColor)
            .Field("EndColor", &ParticleSystem::EndColor)
            .Field("Gravity", &ParticleSystem::Gravity)
            .Field("Drag", &ParticleSystem::Drag)
            .Field("SpreadAngle", &ParticleSystem::SpreadAngle)
            .Field("PlayOnWake", &ParticleSystem::PlayOnWake)
            .Field("Looping", &ParticleSystem::Looping)
            .Field("EmissionRate", &ParticleSystem::EmissionRate)
            .Field("MaxParticles", &ParticleSystem::MaxParticles)
            .Method("Play", &ParticleSystem::Play)
            .Method("Stop", &ParticleSystem::Stop);
    }

    // Emits a burst of BurstCount particles at the object and starts playing (again).
    void Play();
    // Stops emitting; particles in flight live out their lives. Clear() removes them at once.
    void Stop();
    void Clear() { _particles.clear(); }
    // From Play() until Stop(), or, when not looping, until the last particle of the burst has died.
    bool IsPlaying() const { return _playing; }
    // Emits `count` particles now (MaxParticles caps the total).
    void Emit(int count);

    const std::vector<Particle>& Particles() const { return _particles; }
    size_t AliveCount() const { return _particles.size(); }

    // Advances every particle by `dt` seconds; OnFrame calls it with the frame's game time.
    void Simulate(float dt);

    void OnWake() override;
    void OnFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    ~ParticleSystem() override;

    // The scene's enabled particle systems, for the renderer.
    static const std::vector<ParticleSystem*>& EnabledSystems(const Scene& scene);

private:
    float NextRandom();  // [0, 1)
    uint64_t _rng = 0;
    bool _playing = false;
    float _emitDebt = 0;
    std::vector<Particle> _particles;
};

}  // namespace haul::engine
