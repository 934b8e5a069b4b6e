/*
 * Sends calls through the analytics and social SDK classes and checks what the shared recorder
 * keeps in memory and writes to sdk-calls.jsonl or to a line sink. The recorder's state is static,
 * so each test resets it before recording, and at the end detaches its data directory and resets
 * again. Without that, calls and paths would leak into the next test.
 */
#include <gtest/gtest.h>

#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/sdk_recorder.h"
#include "platform/sdk/social_sdk.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

TEST(SdkRecorderTest, CallsAreRecordedInOrderAndTheFileStaysBounded) {
    TempDir dir;
    sdk::SdkRecorder::ResetAll();
    sdk::SdkRecorder::SetDataDir(dir.Path());
    sdk::AnalyticsSdk::Initialize();
    sdk::SocialSdk::LogAppEvent("level_start", 3, {{"level", 3}});
    // Initialize is recorded as a call too, so the app event sits at index 1. The ASSERT guards
    // that index.
    ASSERT_EQ(sdk::SdkRecorder::Calls().size(), 2u);
    EXPECT_EQ(sdk::SdkRecorder::Calls()[1].args["parameters"]["level"], 3);
    EXPECT_TRUE(sdk::AnalyticsSdk::IsInitialized());

    const std::string padding(4000, 'x');
    // 600 lines of over 4,000 bytes make about 2.4 MB, well past 1 MiB, so the log has to roll
    // over into sdk-calls.1.jsonl. The size limit below allows 1 MiB plus 64 such lines.
    for (int i = 0; i < 600; ++i)
        sdk::AnalyticsSdk::AddDesignEvent(padding);
    EXPECT_LT(std::filesystem::file_size(dir / "sdk-calls.jsonl"), (1u << 20) + 64 * 4100);
    EXPECT_TRUE(std::filesystem::exists(dir / "sdk-calls.1.jsonl"));
    sdk::SdkRecorder::SetDataDir({});
    sdk::SdkRecorder::ResetAll();
    EXPECT_FALSE(sdk::AnalyticsSdk::IsInitialized());
}

TEST(SdkRecorderTest, ALineSinkTakesTheLinesInPlaceOfTheFile) {
    TempDir dir;
    sdk::SdkRecorder::ResetAll();
    sdk::SdkRecorder::SetDataDir(dir.Path());
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it has to be taken off before the vector goes out of
    // scope.
    sdk::SdkRecorder::SetLineSink([&](const std::string& line) { lines.push_back(line); });
    sdk::SocialSdk::LogAppEvent("level_start", 3, {{"level", 3}});
    sdk::SdkRecorder::SetLineSink({});
    sdk::SocialSdk::LogAppEvent("level_end", 3, {{"level", 3}});
    ASSERT_EQ(lines.size(), 1u);
    const auto json = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(json["provider"], "social");
    EXPECT_EQ(json["args"]["parameters"]["level"], 3);
    EXPECT_EQ(sdk::SdkRecorder::Calls().size(), 2u) << "the in-process list keeps every call";
    ASSERT_TRUE(std::filesystem::exists(dir / "sdk-calls.jsonl"))
        << "without a sink the file takes the lines again";
    const std::string file = ReadFile(dir / "sdk-calls.jsonl");
    // A line that went to the sink must not be in the file as well.
    EXPECT_EQ(file.find("level_start"), std::string::npos);
    EXPECT_NE(file.find("level_end"), std::string::npos);
    sdk::SdkRecorder::SetDataDir({});
    sdk::SdkRecorder::ResetAll();
}

TEST(SdkRecorderTest, KeepsAtMostItsBoundAndFollowsNoLinkPlantedForItsFile) {
    TempDir dir, elsewhere;
    WriteFile(elsewhere / "target.txt", "keep me");
    std::filesystem::create_symlink(elsewhere / "target.txt", dir / "sdk-calls.jsonl");
    sdk::SdkRecorder::ResetAll();
    sdk::SdkRecorder::SetDataDir(dir.Path());
    sdk::SdkRecorder::SetKeptCalls(2);
    for (int i = 0; i < 5; ++i)
        sdk::AnalyticsSdk::AddDesignEvent("event");
    EXPECT_EQ(sdk::SdkRecorder::Calls().size(), 2u);
    // Five calls with room for two leave three counted as dropped.
    EXPECT_EQ(sdk::SdkRecorder::DroppedCalls(), 3u);
    EXPECT_EQ(ReadFile(elsewhere / "target.txt"), "keep me");
    // The bound is put back by hand so that later tests run with the default.
    sdk::SdkRecorder::SetKeptCalls(sdk::SdkRecorder::kDefaultKeptCalls);
    sdk::SdkRecorder::SetDataDir({});
    sdk::SdkRecorder::ResetAll();
    EXPECT_EQ(sdk::SdkRecorder::DroppedCalls(), 0u);
}

TEST(SdkRecorderTest, AFifoOrADeviceInPlaceOfTheLogIsLeftAloneAndAHeldDataDirGetsNothing) {
    for (SpecialFile kind : {SpecialFile::Fifo, SpecialFile::DeviceLink, SpecialFile::Directory}) {
        SCOPED_TRACE(SpecialFileName(kind));
        TempDir dir;
        PlantSpecialFile(dir / "sdk-calls.jsonl", kind);
        sdk::SdkRecorder::ResetAll();
        sdk::SdkRecorder::SetDataDir(dir.Path());
        sdk::AnalyticsSdk::AddDesignEvent("event");  // a FIFO opened to write would block here
        // The call still counts in memory although its line cannot go to the file.
        EXPECT_EQ(sdk::SdkRecorder::Calls().size(), 1u);
        // symlink_status looks at the entry itself; status would follow the device link and report
        // the device's type.
        EXPECT_EQ(std::filesystem::symlink_status(dir / "sdk-calls.jsonl").type(),
                  kind == SpecialFile::Fifo        ? std::filesystem::file_type::fifo
                  : kind == SpecialFile::Directory ? std::filesystem::file_type::directory
                                                   : std::filesystem::file_type::symlink);
    }
    TempDir dir;
    engine::HeldDirectory holder(dir.Path());
    ASSERT_EQ(holder.TakeLock(), engine::HeldDirectory::Lock::Held);
    // A second handle on the same directory is refused the lock even within one process. The
    // recorder gets this handle, so it must not write there.
    auto other = std::make_shared<engine::HeldDirectory>(dir.Path());
    ASSERT_EQ(other->TakeLock(), engine::HeldDirectory::Lock::HeldElsewhere);
    sdk::SdkRecorder::SetDataDirectory(other);
    sdk::AnalyticsSdk::AddDesignEvent("event");
    EXPECT_FALSE(std::filesystem::exists(dir / "sdk-calls.jsonl"));
    sdk::SdkRecorder::SetDataDirectory(nullptr);
    sdk::SdkRecorder::ResetAll();
}

}  // namespace
}  // namespace haul::test
