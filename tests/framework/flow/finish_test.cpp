/*
 * Follows a level's end from the finish signal to the result panel, the player's money, the stored
 * progress and the analytics calls. A signal starts a two-second wait, 120 frames, after which the
 * panel shows and a win is credited, so the tests look just before and just after that frame.
 * Prefs are filled before the scene loads because the captions and the balance are read at its
 * start. A second signal, a loss, a win of no points and the in-level view are covered as well.
 */
#include <gtest/gtest.h>

#include "framework/di/mono_di.h"
#include "framework/flow/finish_level.h"
#include "framework/flow/start_menu.h"
#include "framework/services/money.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/sdk_recorder.h"
#include "tests/framework/framework_fixture.h"

namespace haul::test {
namespace {

using framework::FinishSignal;

class FinishTest : public FrameworkTest {
protected:
    // The default scene number and finished count differ, 3 and 7, so a test can tell which of
    // them a caption or report was made from.
    void Load(int money = 100, int currentScene = 3, int finished = 7) {
        // The recorder is shared by the whole process; calls left from another test would be
        // counted here.
        sdk::SdkRecorder::ResetAll();
        Eng().strings().Load(std::string(HAUL_TEST_CONTENT_DIR) + "/strings.json");
        Eng().prefs().SetInt("PlayerMoney", money);
        Eng().prefs().SetInt("CurrentScene", currentScene);
        Eng().prefs().SetInt("TotalFinishedScenes", finished);
        // The paths start with "./", relative to the view's own object, so the same text serves
        // both the Success and the Fail panel.
        auto panel = [](const char* name) {
            return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform"},
                {"type": "FinishView", "_earn": "./Panel/Earn", "_earnText": "./Panel/Earn/Amount#Text",
                 "_levelText": "./Panel/Caption#Text", "_view": "./Panel"}], "children": [{"name": "Panel",
                 "components": [{"type": "RectTransform"}], "children": [
                    {"name": "Earn", "components": [{"type": "RectTransform"}], "children": [{"name": "Amount",
                        "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
                    {"name": "Caption", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})";
        };
        LoadSceneJson(R"({"objects": [
            {"name": "System", "components": [{"type": "MonoDI"}, {"type": "WaitSystem"}, {"type": "SceneProgression"},
                {"type": "AnalyticsHandler"}, {"type": "MoneySystem"}]},
            {"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
                {"type": "FinishLevelHandler", "_success": "@UI/Success", "_fail": "@UI/Fail"}], "children": [
                )" + panel("Success") +
                      "," + panel("Fail") + R"(,
                {"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"}, {"type": "LevelText"}]},
                {"name": "Bare", "components": [{"type": "RectTransform"}, {"type": "Text"},
                    {"type": "LevelText", "_usePrefix": false}]},
                {"name": "Money", "components": [{"type": "RectTransform"}, {"type": "Text"}, {"type": "MoneyText"}]},
                {"name": "Game", "components": [{"type": "RectTransform"}, {"type": "GameUi", "_view": "./View"}],
                 "children": [{"name": "View", "active": false, "components": [{"type": "RectTransform"}]}]}]}]})");
    }
    void Fire(const FinishSignal& s) { framework::MonoDI::Instance(ActiveScene())->Bus()->Fire(s); }
    engine::SceneObject& At(const char* path) { return *ActiveScene().FindObject(path); }
    std::string TextAt(const char* path) { return At(path).GetComponent<ui::Text>()->Content; }
    int Money() { return At("System").GetComponent<framework::MoneySystem>()->PlayerMoney(); }
};

TEST_F(FinishTest, AWinCreditsItsPointsAndShowsTheSuccessPanelAfterTheDelay) {
    Load(100);
    EXPECT_FALSE(At("UI/Success/Panel").ActiveSelf());
    EXPECT_FALSE(At("UI/Fail/Panel").ActiveSelf());
    Fire(FinishSignal(true, 22, true));
    // One frame short of the 120 that make up 2 s, so the single frame run further down is the one
    // that shows the panel and pays.
    RunFrames(119);
    EXPECT_FALSE(At("UI/Success/Panel").ActiveSelf()) << "not before 2 s";
    EXPECT_EQ(Money(), 100);
    RunFrames(1);
    EXPECT_TRUE(At("UI/Success/Panel").ActiveSelf());
    EXPECT_TRUE(At("UI/Success/Panel/Earn").ActiveSelf());
    EXPECT_EQ(TextAt("UI/Success/Panel/Earn/Amount"), "$22");
    EXPECT_EQ(TextAt("UI/Success/Panel/Caption"), "Level 7");
    // 100 + 22 points. The next check reads the pref, as the balance must be stored and not just
    // held by the component.
    EXPECT_EQ(Money(), 122);
    EXPECT_EQ(Eng().prefs().GetInt("PlayerMoney"), 122);
    EXPECT_FALSE(At("UI/Fail/Panel").ActiveSelf());
}

TEST_F(FinishTest, AWinCreditsTheLevelWithItsMoneyAndNextCountsItNoMore) {
    Load(100, 3, 7);
    Eng().SetBuildScenes({"boot", "1", "2", "3", "4", "5"});
    // Counts the analytics calls for a won level 7. In these tests a win is status 2 and a loss
    // status 3, and the level is written with four digits.
    auto finishes = [] {
        int n = 0;
        for (const auto& call : sdk::SdkRecorder::Calls())
            n += call.call == "ProgressionEvent" && call.args["status"] == 2 &&
                 call.args["progression01"] == "0007";
        return n;
    };
    Fire(FinishSignal(true, 22, true));
    RunFrames(119);
    EXPECT_EQ(Eng().prefs().GetInt("TotalFinishedScenes"), 7) << "not before the result shows";
    RunFrames(1);
    // The stored count goes from 7 to 8 in this same frame, so the caption has to be made from the
    // value before the increase.
    EXPECT_EQ(TextAt("UI/Success/Panel/Caption"), "Level 7") << "the level won, not the next";
    EXPECT_EQ(Eng().prefs().GetInt("PlayerMoney"), 122);
    EXPECT_EQ(Eng().prefs().GetInt("TotalFinishedScenes"), 8) << "in the frame the money is credited";
    EXPECT_EQ(finishes(), 1);
    // The win was counted when the panel appeared. Counting again here would give 9 and a second
    // analytics call.
    At("UI").GetComponent<framework::FinishLevelHandler>()->OnPressNext();
    EXPECT_EQ(Eng().prefs().GetInt("TotalFinishedScenes"), 8) << "Next counts the level no more";
    EXPECT_EQ(finishes(), 1);
}

TEST_F(FinishTest, OnlyTheFirstSignalCounts) {
    Load(100);
    Fire(FinishSignal(true, 22, true));
    // Contradicts the first signal while its wait is still running, the moment when a second
    // result could slip in.
    Fire(FinishSignal(false, 0, true));
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Warning, "Ignore second time call"));
    // Well past the 120 frames, so a second result, had it been accepted, would have shown too.
    RunFrames(200);
    EXPECT_EQ(Money(), 122);
    EXPECT_FALSE(At("UI/Fail/Panel").ActiveSelf());
}

TEST_F(FinishTest, ALossReportsTheStoredSceneAndShowsTheFailPanel) {
    Load(100, 3, 7);
    Fire(FinishSignal(false, 0, true));
    RunFrames(120);
    EXPECT_TRUE(At("UI/Fail/Panel").ActiveSelf());
    // The fail panel shares the success panel's layout, but its earnings part is hidden.
    EXPECT_FALSE(At("UI/Fail/Panel/Earn").ActiveSelf());
    EXPECT_EQ(Money(), 100);
    bool failReported = false;
    // Other calls may be recorded too, so one match anywhere in the list is enough.
    for (const auto& call : sdk::SdkRecorder::Calls())
        failReported |= call.call == "ProgressionEvent" && call.args["status"] == 3 &&
                        call.args["progression01"] == "0003";
    EXPECT_TRUE(failReported) << "with CurrentScene (3), not the finished count (7)";
}

TEST_F(FinishTest, AWinOfNoPointsLeavesTheBalance) {
    Load(40);
    // Zero points still count as a win: the success panel shows and the balance stays 40.
    Fire(FinishSignal(true, 0, true));
    RunFrames(120);
    EXPECT_TRUE(At("UI/Success/Panel").ActiveSelf());
    EXPECT_EQ(Money(), 40);
}

TEST_F(FinishTest, TheInLevelViewShowsFromTheStartUntilTheBattleIsDecided) {
    Load();
    EXPECT_FALSE(At("UI/Game/View").ActiveSelf()) << "not on the start screen";
    framework::MonoDI::Instance(ActiveScene())->Bus()->Fire(framework::OnStartLevel{});
    EXPECT_TRUE(At("UI/Game/View").ActiveSelf());
    // The view hides within Fire, with no frame run; it does not wait the two seconds the result
    // panel takes.
    Fire(FinishSignal(false, 0, true));
    EXPECT_FALSE(At("UI/Game/View").ActiveSelf()) << "the result panel's control is the way on";
}

TEST_F(FinishTest, CaptionsShowTheLevelAndTheBalanceReadAtTheStart) {
    Load(1250, 3, 7);
    // Both captions use the finished count, 7, and not the current scene, 3. Bare turns _usePrefix
    // off and shows the number alone.
    EXPECT_EQ(TextAt("UI/Level"), "LEVEL 7");
    EXPECT_EQ(TextAt("UI/Bare"), "7");
    EXPECT_EQ(TextAt("UI/Money"), "1250");
    // The balance is now 1272, but the text keeps the value it read when the scene started.
    At("System").GetComponent<framework::MoneySystem>()->Add(22);
    RunFrames(2);
    EXPECT_EQ(TextAt("UI/Money"), "1250") << "set once per scene";
}

}  // namespace
}  // namespace haul::test
