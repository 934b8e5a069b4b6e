#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

using engine::AtomicWriteStep;
using engine::Prefs;

class PrefsTest : public ::testing::Test {
protected:
    PrefsTest() { target.SetStderrEnabled(false); }
    TempDir dir;
    engine::Log target;  // what the preferences report to
    engine::LogCapture log{target};
    std::filesystem::path File() const { return dir / "prefs.json"; }
};

TEST_F(PrefsTest, ValuesSurviveASaveAndKeepTheirTypes) {
    {
        Prefs p(File(), &target);
        p.SetInt("CurrentScene", 3);
        p.SetFloat("Volume", 0.25f);
        p.SetString("Name", "haul");
        EXPECT_TRUE(p.Save());
    }
    Prefs p(File(), &target);
    EXPECT_EQ(p.GetInt("CurrentScene", 1), 3);
    EXPECT_FLOAT_EQ(p.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(p.GetString("Name"), "haul");
    EXPECT_EQ(p.GetInt("Missing", 1), 1);
    EXPECT_EQ(p.GetInt("Volume", -1), -1) << "a key of another type reads as the default";
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefsTest, AWriteThatFailsAtAnyStepLeavesTheOldFileIntact) {
    {
        Prefs p(File(), &target);
        p.SetInt("PlayerMoney", 100);
        ASSERT_TRUE(p.Save());
    }
    const std::string before = ReadFile(File());
    for (AtomicWriteStep failing :
         {AtomicWriteStep::WriteTemp, AtomicWriteStep::SyncTemp, AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        Prefs p(File(), &target);
        p.SetWriteHook([failing](AtomicWriteStep s) { return s != failing; });
        p.SetInt("PlayerMoney", 122);
        EXPECT_FALSE(p.Save());
        EXPECT_EQ(ReadFile(File()), before);
        EXPECT_EQ(Prefs(File(), &target).GetInt("PlayerMoney"), 100);
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot save player prefs"));
}

TEST_F(PrefsTest, ACorruptFileIsReportedOnceReadAsEmptyAndKeptAside) {
    WriteFile(File(), "{\"ints\": {\"CurrentScene\": 4}");
    Prefs p(File(), &target);
    EXPECT_EQ(p.GetInt("CurrentScene", 1), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, File().string()));
    p.SetInt("CurrentScene", 2);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt"), "{\"ints\": {\"CurrentScene\": 4}");
    EXPECT_EQ(Prefs(File(), &target).GetInt("CurrentScene"), 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(PrefsTest, AWrongValueTypeCountsAsCorrupt) {
    WriteFile(File(), R"({"ints": {"Haptic": "on"}})");
    Prefs p(File(), &target);
    EXPECT_FALSE(p.HasKey("Haptic"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Haptic"));
}

}  // namespace
}  // namespace haul::test
