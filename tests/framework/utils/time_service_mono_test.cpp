/*
 * Runs engine frames to check that the component hands the frame's delta time to a registered
 * updater once a frame, and only while it is enabled.
 */
#include "framework/utils/time_service_mono.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace haul::framework {
namespace {

struct Ticks : IUpdater {
    void OnUpdate(float deltaTime) override { Deltas.push_back(deltaTime); }
    std::vector<float> Deltas;
};

class TimeServiceMonoTest : public haul::test::EngineTest {};

TEST_F(TimeServiceMonoTest, DrivesItsServiceOncePerFrameWhileEnabled) {
    engine::Scene& scene = EmptyScene();
    auto* mono = scene.CreateObject("Time")->AddComponent<TimeServiceMono>();
    Ticks ticks;
    mono->Register(&ticks);
    RunFrames(3);
    ASSERT_EQ(3u, ticks.Deltas.size());
    EXPECT_FLOAT_EQ(Eng().time().deltaTime, ticks.Deltas.back());
    EXPECT_GT(ticks.Deltas.back(), 0.0f);

    mono->SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(3u, ticks.Deltas.size());

    // Enabled again before unregistering; otherwise the unchanged count after the last frame could
    // come from the component still being off.
    mono->SetEnabled(true);
    mono->UnRegister(&ticks);
    RunFrames(1);
    EXPECT_EQ(3u, ticks.Deltas.size());
}

}  // namespace
}  // namespace haul::framework
