/*
 * Checks where tuning values come from and how a level reads them. A GeneralConfigs record starts
 * from defaults in code, a JSON asset overrides the fields it names, and a Configs component can
 * override single values again through its Tuning map. TuningOf resolves these layers when it is
 * called and falls back to the defaults without a component or an asset. The second fixture runs
 * FPSDisplay under a publishing asset written before the scene loads, and collects the drawn
 * labels through a Gui hook.
 */
#include <gtest/gtest.h>

#include "game/config/general_configs.h"
#include "game/config/publishing_config.h"
#include "game/config/tuning_ranges.h"
#include "platform/engine/core/content_error.h"
#include "tests/game/game_fixture.h"

namespace haul::test {
namespace {

using game::FPSDisplay;
using game::GeneralConfigs;

class ConfigTest : public GameTest {};

TEST_F(ConfigTest, ANewRecordHoldsTheDefaultsAndAFileOverridesOnlyWhatItNames) {
    const GeneralConfigs fresh;
    struct Field {
        const char* name;
        float value;
        float expected;
    };
    // Fields that an asset leaves out keep these numbers, so a changed default also reaches levels
    // whose asset does not name it. NewPositionCount is cast only to fit the float table.
    const Field defaults[] = {
        {"ResetRopeSpeed", fresh.ResetRopeSpeed, 10},
        {"RopeHeadSpeed", fresh.RopeHeadSpeed, 50},
        {"ElongationSpeed", fresh.ElongationSpeed, 10},
        {"PullRopeSpeed", fresh.PullRopeSpeed, 10},
        {"ElongationSrain", fresh.ElongationSrain, 1.11f},
        {"ShorteningSpeed", fresh.ShorteningSpeed, 40},
        {"ShorteningSrain", fresh.ShorteningSrain, 1.05f},
        {"BotRopeMoveTime", fresh.BotRopeMoveTime, 5},
        {"SecondCharactersOffset", fresh.SecondCharactersOffset, 1},
        {"InstantiateScaleTime", fresh.InstantiateScaleTime, 3},
        {"BotRunSeedFinal", fresh.BotRunSeedFinal, 4},
        {"KillDistance", fresh.KillDistance, 0.7f},
        {"NewPositionCount", float(fresh.NewPositionCount), 7},
        {"Cam1Time", fresh.Cam1Time, 1},
        {"Cam2Time", fresh.Cam2Time, 3},
    };
    for (const Field& f : defaults) {
        SCOPED_TRACE(f.name);
        EXPECT_FLOAT_EQ(f.value, f.expected);
    }

    WriteContent("assets/GeneralConfigs.json",
                 R"({"type": "GeneralConfigs", "PullRopeSpeed": 12.5, "Cam2Time": 2})");
    auto loaded = Eng().resources().Load<GeneralConfigs>("GeneralConfigs");
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->PullRopeSpeed, 12.5f);
    EXPECT_FLOAT_EQ(loaded->Cam2Time, 2);
    // Neither this field nor the next is in the file, so loading has to start from a fresh record,
    // not a zeroed one.
    EXPECT_FLOAT_EQ(loaded->ElongationSrain, 1.11f);
    EXPECT_EQ(loaded->NewPositionCount, 7);
}

TEST_F(ConfigTest, TheTuningIsTheHeldRecordOrTheRecordsDefaults) {
    engine::Scene& scene = EmptyScene();
    auto* held = scene.CreateObject("System")->AddComponent<game::Configs>();
    auto* bare = scene.CreateObject("Bare")->AddComponent<game::Configs>();
    held->GeneralConfigs = std::make_shared<GeneralConfigs>();
    // 9 and 0.25 differ from the defaults 3 and 1, so the last case cannot pass by falling back.
    held->GeneralConfigs->Cam2Time = 9;
    held->GeneralConfigs->SecondCharactersOffset = 0.25f;
    const struct {
        const char* name;
        const game::Configs* configs;
        float cam2Time, offset;
    } cases[] = {
        {"no Configs", nullptr, 3, 1},
        {"a Configs without its asset", bare, 3, 1},
        {"a Configs with its asset", held, 9, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GeneralConfigs& tuning = game::TuningOf(c.configs);
        EXPECT_FLOAT_EQ(tuning.Cam2Time, c.cam2Time);
        EXPECT_FLOAT_EQ(tuning.SecondCharactersOffset, c.offset);
    }
    // Compares addresses: with no Tuning on the component the result is the held record itself, so
    // later changes to the record show through it.
    EXPECT_EQ(&game::TuningOf(held), held->GeneralConfigs.get()) << "read at the moment of use, not copied";
}

TEST_F(ConfigTest, AFieldOfTheWrongTypeNamesTheFile) {
    WriteContent("assets/GeneralConfigs.json", R"({"type": "GeneralConfigs", "NewPositionCount": 7.5})");
    try {
        Eng().resources().Load<GeneralConfigs>("GeneralConfigs");
        // Without this, a loader that took 7.5 for an integer field would let the test pass.
        ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("GeneralConfigs.json"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("NewPositionCount"), std::string::npos);
    }
}

TEST_F(ConfigTest, ConfigsCarriesTheSharedRecordIntoTheScene) {
    WriteContent("assets/GeneralConfigs.json", R"({"type": "GeneralConfigs"})");
    LoadSceneJson(R"({"objects": [{"name": "System", "components": [{"type": "MonoDI"},
        {"type": "Configs", "GeneralConfigs": "asset:GeneralConfigs", "StartCharacters": 4}]}]})");
    auto* configs = ActiveScene().FindObject("System")->GetComponent<game::Configs>();
    ASSERT_NE(configs, nullptr);
    EXPECT_EQ(configs->StartCharacters, 4);
    // Compares pointers, not contents: the scene's reference and a later Load of the same name
    // must yield one object.
    EXPECT_EQ(configs->GeneralConfigs, Eng().resources().Load<GeneralConfigs>("GeneralConfigs"));
}

TEST_F(ConfigTest, ALevelsOwnTuningStandsInForTheSharedValuesItNames) {
    WriteContent("assets/GeneralConfigs.json", R"({"type": "GeneralConfigs", "BotRopeMoveTime": 5})");
    // Both components refer to one asset, but only System has a Tuning. Its 2.5 hides the asset's
    // 5, and its 4 hides the default count of 7, for that component alone.
    LoadSceneJson(R"({"objects": [{"name": "System", "components": [{"type": "MonoDI"},
        {"type": "Configs", "GeneralConfigs": "asset:GeneralConfigs",
         "Tuning": {"BotRopeMoveTime": 2.5, "NewPositionCount": 4}}]},
        {"name": "Other", "components": [{"type": "Configs", "GeneralConfigs": "asset:GeneralConfigs"}]}]})");
    const auto* level = ActiveScene().FindObject("System")->GetComponent<game::Configs>();
    const auto* other = ActiveScene().FindObject("Other")->GetComponent<game::Configs>();
    auto shared = Eng().resources().Load<GeneralConfigs>("GeneralConfigs");
    EXPECT_FLOAT_EQ(game::TuningOf(level).BotRopeMoveTime, 2.5f);
    EXPECT_EQ(game::TuningOf(level).NewPositionCount, 4);
    EXPECT_FLOAT_EQ(game::TuningOf(other).BotRopeMoveTime, 5) << "the shared record is left as it is";
    EXPECT_FLOAT_EQ(shared->BotRopeMoveTime, 5);
    // Changed after TuningOf has already run for this level. A merged result kept from those calls
    // would still give the default 3, so unnamed values must be read from the shared record anew.
    shared->Cam2Time = 7;
    EXPECT_FLOAT_EQ(game::TuningOf(level).Cam2Time, 7)
        << "the shared values it does not name, as they are now";
    EXPECT_TRUE(game::LevelTuningProblems(*level).empty());
}

TEST_F(ConfigTest, ALevelsTuningOfAnUnknownNameOrOutOfItsRangeIsNamed) {
    engine::Scene& scene = EmptyScene();
    auto* configs = scene.CreateObject("System")->AddComponent<game::Configs>();
    configs->Tuning = {{"BotRopeMoveTim", 3}, {"BotRopeMoveTime", -1}, {"ElongationSrain", 1.2f}};
    // The range is reported, not enforced: -1 is applied as given. No asset is set here, so a
    // Tuning also works on top of the plain defaults.
    EXPECT_FLOAT_EQ(game::TuningOf(configs).BotRopeMoveTime, -1);
    EXPECT_EQ(
        game::LevelTuningProblems(*configs),
        (std::vector<std::string>{"Tuning names \"BotRopeMoveTim\", which is no value of the tuning record",
                                  "Tuning: BotRopeMoveTime is -1, outside its range (at least 0)"}));
}

class FpsDisplayTest : public GameTest {
protected:
    // Loading the scene already runs its first frame, so the asset, strings, screen size and hook
    // must all be in place before it. `frames` counts that first frame too.
    void Run(bool showFps, int screenHeight, int frames) {
        WriteContent("assets/VantorPublishingConfig.json",
                     std::string(R"({"type": "VantorPublishingConfig", "ShowFPS": )") +
                         (showFps ? "true" : "false") + "}");
        Eng().strings().Load(std::string(HAUL_TEST_CONTENT_DIR) + "/strings.json");
        Eng().screen().height = screenHeight;
        Eng().screen().width = 1080;
        labels.clear();
        hook = Eng().AddHook(engine::EngineStage::Gui, [this] {
            for (const auto& l : Eng().gui().Labels())
                labels.push_back(l);
        });
        LoadSceneJson(R"({"objects": [{"name": "Fps", "components": [{"type": "FPSDisplay"}]}]})");
        // For frames = 3 this runs 2 more after the load's own, which gives 3 labels.
        RunFrames(frames - 1);
        Eng().RemoveHook(hook);
    }
    std::vector<engine::GuiLabel> labels;
    int hook = 0;
};

TEST_F(FpsDisplayTest, TheLabelIsTwoPercentOfTheScreenHighAndSmoothsFromZero) {
    Run(true, 1920, 3);
    ASSERT_EQ(labels.size(), 3u);
    // 2% of 1920 is 38.4, which becomes a whole 38 for both the font and the label's height.
    EXPECT_EQ(labels[0].fontSize, 38);
    EXPECT_FLOAT_EQ(labels[0].rect.height, 38);
    EXPECT_FLOAT_EQ(labels[0].rect.width, 1080);
    EXPECT_EQ(labels[0].color, engine::Color(0, 0, 0.5f, 1));
    // After the first frame the smoothed time is a tenth of 1/60 s: 1.7 ms, 600 fps.
    EXPECT_EQ(labels[0].text, "1.7 ms (600 fps)");
    // FormatLabel takes seconds and does no smoothing, so 1/60 s reads as 16.7 ms.
    EXPECT_EQ(FPSDisplay::FormatLabel(Eng().strings(), 1.0f / 60.0f), "16.7 ms (60 fps)");
}

TEST_F(FpsDisplayTest, WithShowFpsOffNoLabelIsEverDrawn) {
    Run(false, 1280, 3);
    EXPECT_TRUE(labels.empty());
}

TEST_F(FpsDisplayTest, WithoutThePublishingAssetTheDisplayHidesAndSaysSo) {
    labels.clear();
    LoadSceneJson(R"({"objects": [{"name": "Fps", "components": [{"type": "FPSDisplay"}]}]})");
    EXPECT_TRUE(Eng().gui().Labels().empty());
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Warning, "VantorPublishingConfig"));
}

}  // namespace
}  // namespace haul::test
