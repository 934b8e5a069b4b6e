/*
 * Runs a single particle emitter through the engine's frame loop and checks its particles' motion,
 * their number and that they are repeatable. Play emits the burst at once, frames then age and
 * move the particles, and the system counts as playing until it is stopped or its last particle is
 * gone. The expected numbers rest on frames of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include "platform/engine/components/particle_system.h"
#include "platform/engine/objects/scene_object.h"
#include "tests/platform/render/render_fixture.h"

namespace haul::test {
namespace {

using engine::ParticleSystem;
using engine::Vec3;

class ParticleSystemTest : public RenderTest {
protected:
    // No drag and no variation in lifetime, so speed and time of death can be worked out exactly.
    // Gravity is a factor on 9.81, not an acceleration.
    ParticleSystemTest() {
        LoadSceneJson(R"({"objects": [{"name": "Burst", "transform": {"position": [0, 2, 0]},
            "components": [{"type": "ParticleSystem", "BurstCount": 40, "Lifetime": 0.5, "LifetimeVariation": 0,
                            "Speed": 3, "Gravity": 1, "Drag": 0, "SpreadAngle": 30}]}]})");
        _system = Eng().ActiveScene()->FindObject("Burst")->GetComponent<ParticleSystem>();
    }
    ParticleSystem* _system = nullptr;
};

TEST_F(ParticleSystemTest, ABurstRisesFallsAndDiesAfterItsLifetime) {
    ASSERT_NE(_system, nullptr);
    EXPECT_FALSE(_system->IsPlaying());
    EXPECT_EQ(_system->AliveCount(), 0u) << "nothing before Play without PlayOnWake";
    _system->Play();
    EXPECT_TRUE(_system->IsPlaying());
    ASSERT_EQ(_system->AliveCount(), 40u);
    // Read before any frame has run, so the particles are still at the emitter with their starting
    // velocities. The cosine of the angle to "up" must exceed cos 30°, about 0.866, less a little
    // for rounding.
    for (const auto& p : _system->Particles()) {
        EXPECT_EQ(p.position, Vec3(0, 2, 0));
        // Inside the 30-degree cone around up.
        EXPECT_GT(p.velocity.y / glm::length(p.velocity), std::cos(glm::radians(30.0f)) - 1e-4f);
    }
    RunFrames(6);  // 0.1 s
    const float vy = _system->Particles()[0].velocity.y;
    RunFrames(6);
    // Without drag, six frames of gravity take 9.81 * 0.1 = 0.981 off the upward speed.
    EXPECT_NEAR(_system->Particles()[0].velocity.y, vy - 9.81f * 0.1f, 1e-3f);
    // Moving the emitter leaves the burst where it is.
    const Vec3 before = _system->Particles()[0].position;
    _system->transform().SetPosition(Vec3(50, 0, 0));
    RunFrames(1);
    // In one frame a particle moves a few hundredths of a unit; following the emitter would have
    // carried it about 50.
    EXPECT_LT(glm::distance(_system->Particles()[0].position, before), 1.0f);
    EXPECT_LT(_system->Particles()[0].CurrentSize(), _system->Particles()[0].size);
    RunFrames(20);  // past 0.5 s
    // 6 + 6 + 1 + 20 = 33 frames are 0.55 s, just past the lifetime of 0.5 s.
    EXPECT_EQ(_system->AliveCount(), 0u);
    EXPECT_FALSE(_system->IsPlaying());
}

TEST_F(ParticleSystemTest, StopKeepsTheFlyingParticlesAndLoopingKeepsEmitting) {
    _system->Play();
    _system->Stop();
    EXPECT_FALSE(_system->IsPlaying());
    EXPECT_EQ(_system->AliveCount(), 40u);
    _system->Clear();
    EXPECT_EQ(_system->AliveCount(), 0u);

    _system->Looping = true;
    _system->EmissionRate = 120;
    // Without a burst, every particle counted below comes from the emission rate.
    _system->BurstCount = 0;
    _system->MaxParticles = 50;
    _system->Play();
    RunFrames(15);  // 0.25 s at 120 per second: 30
    EXPECT_NEAR(static_cast<float>(_system->AliveCount()), 30.0f, 2.0f);
    // At 120 per second and half a second of life about 60 would be alive, so it is the cap of 50
    // that holds the number down.
    RunFrames(60);
    EXPECT_LE(_system->AliveCount(), 50u);
    EXPECT_TRUE(_system->IsPlaying());
}

// Positions are compared exactly, so the random spread has to start from the same state each time
// the scene is loaded.
TEST_F(ParticleSystemTest, TheSameSceneGivesTheSameParticles) {
    _system->Play();
    RunFrames(5);
    std::vector<Vec3> first;
    for (const auto& p : _system->Particles())
        first.push_back(p.position);
    LoadSceneJson(R"({"objects": [{"name": "Burst", "transform": {"position": [0, 2, 0]},
        "components": [{"type": "ParticleSystem", "BurstCount": 40, "Lifetime": 0.5, "LifetimeVariation": 0,
                        "Speed": 3, "Gravity": 1, "Drag": 0, "SpreadAngle": 30}]}]})");
    // The component is looked up again because the scene has been loaded anew; `_system` came from
    // the earlier load.
    auto* again = Eng().ActiveScene()->FindObject("Burst")->GetComponent<ParticleSystem>();
    again->Play();
    RunFrames(5);
    ASSERT_EQ(again->AliveCount(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(again->Particles()[i].position, first[i]);
}

}  // namespace
}  // namespace haul::test
