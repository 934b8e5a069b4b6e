// The field's pieces in the small demo levels of tests/fixtures, played as `haul --headless --scene-file F
// --input S --until finish` plays them: each level is won and lost by its two scripts, with the crowds its
// piece makes, names its piece on the start card, and is framed by the camera wherever its leaders stand.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/run_hooks.h"
#include "framework/di/mono_di.h"
#include "framework/signals/level_signals.h"
#include "game/character/first_character.h"
#include "game/rope/rope_handler.h"
#include "game/rope/rope_head.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/ui/text.h"
#include "tests/app/quiet_run.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

const std::string kFixtures = HAUL_TEST_FIXTURES_DIR;

// The two DemoLevelTest tests walk this table, while the won-and-lost test keeps its own. A new
// demo level therefore needs a row here and a win and a lose row there.
const struct Demo {
    const char* level;  // tests/fixtures/<level>.json, won by <level>-win.json and lost by <level>-lose.json
    const char* piece;  // the key of the start card's line
} kDemos[] = {
    {"dividing-gate", "piece.divide"},
    {"moving-obstacles", "piece.mover"},
    {"paired-gates", "piece.pair"},
    {"enemy-field", "piece.enemy"},
};

// Plays each script through the command line and judges the run by the JSON report it prints, so
// nothing here touches the scene itself.
TEST(FieldPiecesTest, EachDemoLevelIsWonAndLostByItsScriptsWithTheCrowdsItsPieceMakes) {
    const struct {
        const char* level;
        // Serves twice: as the suffix of the input file's name and as the result the report must
        // give.
        const char* script;
        // Compared with the report exactly. In the paired-gates win, for example, 5 followers gain
        // one and are doubled, or are doubled from 6, to 12, and one is lost, which leaves 11.
        int ally, enemy;  // follower counts when the battle starts
        const char* why;
    } cases[] = {
        {"dividing-gate", "win", 9, 8, "round the post to +2: 7 + 2"},
        {"dividing-gate", "lose", 3, 8, "straight through \u00f72: 7 become 3"},
        {"moving-obstacles", "win", 14, 6, "dragged early, the post sends the rope through x3: 5 x 3 - 1"},
        {"moving-obstacles", "lose", 1, 6, "dragged late, the post sends it through \u22123"},
        {"paired-gates", "win", 11, 6 + 3, "left of the post through the doubling twin: 6 x 2 - 1"},
        {"paired-gates", "lose", 7, 9, "right of it through the adding twin: 5 + 2"},
        {"enemy-field", "win", 17, 8, "the enemy's rope wraps his post, which takes him through +3: 5 + 3"},
        {"enemy-field", "lose", 2, 8, "the ally pulled straight through \u00f72 towards his near base"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + ", " + c.script + ": " + c.why);
        // A new folder for each case, so that no saved data passes from one run to the next.
        TempDir dir;
        std::ostringstream out, err;
        // The report goes to out, which is parsed whole below, so nothing else may be printed
        // there.
        const int code = QuietRun({"--headless", "--scene-file", kFixtures + "/" + c.level + ".json",
                                   "--input", kFixtures + "/" + c.level + "-" + c.script + ".json", "--until",
                                   "finish", "--report", "-", "--data-dir", (dir / "data").string()},
                                  out, err);
        // An assertion that fails here ends the whole test, not just this case, since parsing
        // would throw on output that is not JSON.
        ASSERT_EQ(code, 0) << err.str();
        const nlohmann::json report = nlohmann::json::parse(out.str());
        // Has to come before the reads of results[0], which need an element to be there.
        ASSERT_EQ(report["results"].size(), 1u) << "the level reached its result";
        EXPECT_EQ(report["result"], c.script);
        EXPECT_EQ(report["results"][0]["ally"], c.ally);
        EXPECT_EQ(report["results"][0]["enemy"], c.enemy);
        EXPECT_EQ(report["log"]["errors"], 0) << report["log"]["messages"].dump();
    }
}

// Keeps an engine within reach for checks that need the scene's own objects instead of a report.
class DemoLevelTest : public ::testing::Test {
protected:
    // Replaces the engine on each call, so pointers taken from the scene loaded before are no
    // longer valid afterwards.
    void Load(const std::string& file) {
        engine::EngineOptions options;
        options.logToStderr = false;
        options.headless = true;
        options.contentDir = HAUL_TEST_CONTENT_DIR;
        options.dataDir = dir / "data";
        _engine = std::make_unique<engine::Engine>(options);
        // Registered ahead of the scene load, so that the component types the scene file uses are
        // known by then.
        app::RegisterAllTypes(*_engine);
        _engine->LoadBuildSettings();
        _engine->LoadSceneFile(file);
        // Tests look at the scene after two frames have run, not as it was just loaded.
        _engine->Frame();
        _engine->Frame();
    }
    engine::Engine& Eng() { return *_engine; }
    engine::Scene& Scene() { return *_engine->ActiveScene(); }
    // Gives null both when there is none and when there are several, so a duplicate in a scene
    // counts as a failure too.
    template <class T>
    T* Only() {
        std::vector<T*> found = Scene().FindComponents<T>();
        return found.size() == 1 ? found.front() : nullptr;
    }

    TempDir dir;
    // Declared after dir, so it is destroyed first, while the folder holding its data still
    // exists.
    std::unique_ptr<engine::Engine> _engine;
};

TEST_F(DemoLevelTest, TheStartCardNamesTheNewPieceOnlyWhereALevelBringsOneIn) {
    for (const Demo& demo : kDemos) {
        SCOPED_TRACE(demo.level);
        Load(kFixtures + "/" + demo.level + ".json");
        const ui::Text* line = Scene().FindObject("UI/StartView/NewPiece")->GetComponent<ui::Text>();
        ASSERT_NE(line, nullptr);
        // The component's own switch and the active state of its object and parents are separate,
        // and either can hide the line.
        EXPECT_TRUE(line->Enabled() && line->object().ActiveInHierarchy()) << "on the card";
        // The text comparison that follows cannot tell whether the key exists, hence a check of
        // its own.
        EXPECT_TRUE(Eng().strings().Has(demo.piece));
        EXPECT_EQ(line->GetText(), Eng().strings().Get(demo.piece));
        // Searching backwards from position 0 can match only at the very start, so 0 means the
        // text begins with the prefix.
        EXPECT_EQ(line->GetText().rfind("New: ", 0), 0u) << line->GetText();
    }
    // The counterpart: the object is still in the scene, but its text must be empty.
    Load(std::string(HAUL_TEST_CONTENT_DIR) + "/scenes/level1.json");
    EXPECT_EQ(Scene().FindObject("UI/StartView/NewPiece")->GetComponent<ui::Text>()->GetText(), "")
        << "a level that brings in nothing shows no line";
}

TEST_F(DemoLevelTest, TheStartStationFramesBothLeadersAndTheRopeWhereverTheyStand) {
    for (const Demo& demo : kDemos) {
        SCOPED_TRACE(demo.level);
        Load(kFixtures + "/" + demo.level + ".json");
        // Fired straight on the scene's bus, which starts the level without a tap and leaves the
        // rope undragged.
        framework::MonoDI::Instance(Scene())->Bus()->Fire(framework::OnStartLevel{});
        // At 60 frames a second, 150 frames are 2.5 s, well past the end of the glide.
        for (int i = 0; i < 150; ++i)  // the camera's glide to the start station (Cam1Time 1 s)
            Eng().Frame();
        const engine::Camera* camera = engine::Camera::Main(Scene());
        ASSERT_NE(camera, nullptr);
        const game::AllyRopeHead* head = Only<game::AllyRopeHead>();
        ASSERT_NE(head, nullptr);
        // The positions are read after the glide, in the same frame as the camera that projects
        // them.
        const struct {
            const char* what;
            engine::Vec3 where;
        } points[] = {
            {"the ally leader", Only<game::AllyFirstCharacter>()->transform().Position()},
            {"the ally leader's head",
             Only<game::AllyFirstCharacter>()->transform().Position() + engine::Vec3(0, 1.6f, 0)},
            {"the enemy leader", Only<game::EnemyFirstCharacter>()->transform().Position()},
            {"the ally rope's end", head->transform().Position()},
            {"the ally rope's base", head->RopeHandler->transform().Position()},
        };
        for (const auto& p : points) {
            SCOPED_TRACE(p.what);
            const engine::Vec3 s = camera->WorldToScreenPoint(p.where);
            // Checked as well as x and y because a point behind the camera can still project to
            // coordinates inside the picture.
            EXPECT_GT(s.z, 0.0f);
            EXPECT_GE(s.x, 0.0f);
            EXPECT_LE(s.x, static_cast<float>(camera->PixelWidth()));
            EXPECT_GE(s.y, 0.0f);
            EXPECT_LE(s.y, static_cast<float>(camera->PixelHeight()));
        }
    }
}

}  // namespace
}  // namespace haul::test
