#include <gtest/gtest.h>

#include "framework/services/analytics.h"
#include "platform/sdk/sdk_recorder.h"
#include "tests/framework/framework_fixture.h"

namespace haul::test {
namespace {

class AnalyticsTest : public FrameworkTest {
protected:
    AnalyticsTest() { sdk::SdkRecorder::ResetAll(); }
    ~AnalyticsTest() override { sdk::SdkRecorder::ResetAll(); }

    static int Initializations() {
        int count = 0;
        for (const sdk::SdkCall& call : sdk::SdkRecorder::Calls())
            count += call.provider == "analytics" && call.call == "Initialize";
        return count;
    }
};

// The SDK is initialized by the first handler of an engine's scenes; later scenes of that engine use it as it
// is, and another engine initializes it for its own.
TEST_F(AnalyticsTest, TheSdkIsInitializedOncePerEngine) {
    EXPECT_FALSE(framework::GameAnalyticsProvider::WasInit(Eng()));
    for (int scene = 0; scene < 2; ++scene) {
        EmptyScene();
        ActiveScene().CreateObject("Analytics")->AddComponent<framework::AnalyticsHandler>();
    }
    EXPECT_TRUE(framework::GameAnalyticsProvider::WasInit(Eng()));
    EXPECT_EQ(Initializations(), 1);

    engine::EngineOptions options;
    options.dataDir = _dir / "other-data";
    options.logToStderr = false;
    engine::Engine other(options);
    EXPECT_FALSE(framework::GameAnalyticsProvider::WasInit(other));
    framework::GameAnalyticsProvider provider(other);
    EXPECT_TRUE(framework::GameAnalyticsProvider::WasInit(other));
    EXPECT_EQ(Initializations(), 2);
}

}  // namespace
}  // namespace haul::test
