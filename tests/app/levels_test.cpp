// The shipped levels as a player meets them: every level of the build, loaded from the real content.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/run_hooks.h"
#include "framework/di/mono_di.h"
#include "framework/flow/start_menu.h"
#include "framework/signals/level_signals.h"
#include "game/character/crowd_label.h"
#include "game/character/first_character.h"
#include "game/common/shared_types.h"
#include "game/config/general_configs.h"
#include "game/field/multiplier.h"
#include "game/rope/rope_handler.h"
#include "game/rope/rope_head.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/components/world_text.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/physics/shapes.h"
#include "platform/rope/rope.h"
#include "platform/ui/text.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

// Loads the shipped levels into a headless engine with a fixed seed and measures what a player
// would see and touch: points projected onto the screen, texts and colours, obstacles around the
// rope end, bends in the ropes. The base fixture owns the engine, and its scene helpers need a
// loaded level, so a test calls Load first, then usually StartLevel and RunUntilCameraSettles
// before it checks. Time passes only while frames are run, 60 to the second. Two further fixtures
// build on it, one to drag the rope end by scripted pointer events and one to check the framing of
// the field.
class ShippedLevelTest : public ::testing::Test {
protected:
    ShippedLevelTest() { Restart(); }
    // A new engine, as a new run of the game starts one, on a screen of that many pixels.
    void Restart(int width = 720, int height = 1280) {
        // The old engine is gone before the new one is made, so two never share the data
        // directory, which stays the same from one engine to the next.
        _engine.reset();
        engine::EngineOptions options;
        options.screenWidth = width;
        options.screenHeight = height;
        options.logToStderr = false;
        options.headless = true;
        options.contentDir = HAUL_TEST_CONTENT_DIR;
        options.dataDir = dir / "data";
        options.seed = 1;
        _engine = std::make_unique<engine::Engine>(options);
        app::RegisterAllTypes(*_engine);
        _engine->LoadBuildSettings();
    }
    // Ends the engine before the members go, while its data directory still exists.
    ~ShippedLevelTest() override { _engine.reset(); }

    engine::Engine& Eng() { return *_engine; }
    engine::Scene& Scene() { return *_engine->ActiveScene(); }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i)
            _engine->Frame();
    }
    // Loading runs no frame by itself here, so one is run before a test looks at the scene.
    void Load(int buildIndex) {
        _engine->LoadScene(buildIndex);
        _engine->Frame();
    }
    // Asked of the present scene each time, so a signal after a new Load goes to that scene's bus.
    framework::SignalBus& Bus() { return *framework::MonoDI::Instance(Scene())->Bus(); }
    // What the start tap does.
    void StartLevel() { Bus().Fire(framework::OnStartLevel{}); }
    // The texts shown below `path`.
    std::string ShownTexts(const char* path) {
        std::string all;
        // The path must exist, as the result is used at once. A space follows each text, so
        // neighbours do not run together: "$" and "22" in two texts would give "$ 22 " and not
        // "$22".
        for (const ui::Text* text : Scene().FindObject(path)->GetComponentsInChildren<ui::Text>(false))
            if (text->Enabled() && text->object().ActiveInHierarchy()) all += text->Content + " ";
        return all;
    }
    // Runs frames until the main camera has held still for a frame, at most ten seconds.
    void RunUntilCameraSettles() {
        engine::Camera* camera = engine::Camera::Main(*Eng().ActiveScene());
        // A fatal check in a helper leaves only the helper, and the test goes on after the call.
        ASSERT_NE(camera, nullptr);
        engine::Vec3 position = camera->transform().Position();
        engine::Quat rotation = camera->transform().Rotation();
        for (int i = 0; i < 600; ++i) {
            RunFrames(1);
            const engine::Vec3 nowPosition = camera->transform().Position();
            const engine::Quat nowRotation = camera->transform().Rotation();
            // The comparison is exact. The first frame is never enough, since the camera may not
            // have started to move yet. The soonest return is after two frames, when the second
            // left it where the first did.
            if (i > 0 && nowPosition == position && nowRotation == rotation) return;
            position = nowPosition;
            rotation = nowRotation;
        }
        FAIL() << "the camera is still moving after 10 s";
    }
    // Null when there is none and also when there are several, so a doubled component fails a test
    // just as a missing one does. It has to be asked for a type that occurs once: both leaders are
    // found as FirstCharacter, so that type would give null.
    template <class T>
    T* Only() {
        std::vector<T*> found = Scene().FindComponents<T>();
        return found.size() == 1 ? found.front() : nullptr;
    }

    TempDir dir;

private:
    std::unique_ptr<engine::Engine> _engine;
};

TEST_F(ShippedLevelTest, AtTheStartStationBothLeadersAreOnTheScreen) {
    // With no level in the build the loop would check nothing and pass.
    ASSERT_GT(Eng().SceneCount(), 1);
    for (int level = 1; level < Eng().SceneCount(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level) + " (" + Eng().BuildScenes()[level] + ")");
        Load(level);
        StartLevel();
        // The start signal sends the camera to its station. Points projected on the way there
        // would say nothing about the view the player is left with.
        RunUntilCameraSettles();
        const engine::Camera* camera = engine::Camera::Main(*Eng().ActiveScene());
        const float width = static_cast<float>(camera->PixelWidth());
        const float height = static_cast<float>(camera->PixelHeight());
        const game::FirstCharacter* leaders[] = {Only<game::AllyFirstCharacter>(),
                                                 Only<game::EnemyFirstCharacter>()};
        for (const game::FirstCharacter* leader : leaders) {
            ASSERT_NE(leader, nullptr) << "one leader of each side";
            SCOPED_TRACE(leader->object().Path());
            // His feet, the top of his head and the top of his crowd's number.
            const engine::WorldText* label = leader->object().GetComponentInChildren<engine::WorldText>();
            ASSERT_NE(label, nullptr);
            // The label is turned to the camera, so its height runs along the camera's up
            // direction and not the world's.
            const engine::Vec3 points[] = {
                leader->transform().Position(), leader->transform().Position() + engine::Vec3(0, 1.6f, 0),
                label->transform().Position() + camera->transform().Up() * label->Size};
            for (const engine::Vec3& point : points) {
                const engine::Vec3 p = camera->WorldToScreenPoint(point);
                // A point behind the camera can still project to a place within the screen's
                // bounds, so the depth is checked along with x and y.
                EXPECT_GT(p.z, 0.0f) << "in front of the camera";
                EXPECT_GE(p.x, 0.0f);
                EXPECT_LE(p.x, width);
                EXPECT_GE(p.y, 0.0f);
                EXPECT_LE(p.y, height);
            }
        }
    }
}

TEST_F(ShippedLevelTest, EveryCrowdShowsItsNumberInItsSidesColour) {
    // The colours are given as bytes and divided into the range 0 to 1: 0x2F is 47, and 47 / 255
    // is about 0.184. The check below allows half a byte step, about 0.002, so a colour one step
    // off fails.
    const struct {
        game::StateType side;
        engine::Color color;
    } sides[] = {{game::StateType::Ally, engine::Color(0x2F, 0x80, 0xED, 0xFF) / 255.0f},
                 {game::StateType::Enemy, engine::Color(0xEB, 0x57, 0x57, 0xFF) / 255.0f}};
    for (int level = 1; level < Eng().SceneCount(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Load(level);
        RunFrames(1);
        const game::Configs* configs = Only<game::Configs>();
        ASSERT_NE(configs, nullptr);
        for (const auto& side : sides) {
            const game::FirstCharacter* leader = nullptr;
            for (const game::FirstCharacter* l : Scene().FindComponents<game::FirstCharacter>())
                if (l->Side() == side.side) leader = l;
            ASSERT_NE(leader, nullptr);
            SCOPED_TRACE(leader->object().Path());
            ASSERT_NE(leader->object().GetComponent<game::CrowdLabel>(), nullptr);
            const engine::WorldText* label = leader->object().GetComponentInChildren<engine::WorldText>();
            ASSERT_NE(label, nullptr);
            // The configured number counts only the followers: with 4 of them the label must read
            // 5.
            EXPECT_EQ(label->GetText(), std::to_string(configs->StartCharacters + 1))
                << "the leader and his followers";
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(label->TextColor[c], side.color[c], 0.5f / 255.0f);
        }
    }
}

TEST_F(ShippedLevelTest, TheResultPanelIsAloneOnTheScreenAndNamesTheMoneyOnce) {
    Load(1);
    StartLevel();
    RunFrames(2);
    ASSERT_TRUE(Scene().FindObject("UI/GameView")->ActiveInHierarchy())
        << "the restart control shows in play";
    // The result is fired straight onto the bus, so the panel is tested without playing a battle.
    // The 22 is the amount looked for below.
    Bus().Fire(framework::FinishSignal(true, 22, true));
    // Three seconds for the panel to come up.
    RunFrames(3 * 60);
    ASSERT_TRUE(Scene().FindObject("UI/Success/Panel")->ActiveInHierarchy());
    EXPECT_FALSE(Scene().FindObject("UI/GameView")->ActiveInHierarchy()) << "no restart over the result";
    const std::string earn = ShownTexts("UI/Success/Panel/Earn");
    EXPECT_NE(earn.find("$22"), std::string::npos) << earn;
    // The search above would be content with a second sign elsewhere on the line, so the signs are
    // counted.
    EXPECT_EQ(std::count(earn.begin(), earn.end(), '$'), 1) << "one money sign on the line: " << earn;
}

}  // namespace
}  // namespace haul::test

namespace haul::test {
namespace {

class ShippedFieldTest : public ShippedLevelTest {
protected:
    // Limits the physics queries to the obstacles, so that other colliders near the rope are not
    // reported.
    uint32_t Obstacles() { return Eng().layers().GetMask({game::kObstacleLayer}); }
    // Dereferenced without a check: a level with exactly one ally rope end must be loaded.
    game::AllyRopeHead& Head() { return *Only<game::AllyRopeHead>(); }
    // The handler's rope can be null, so this is for use while the ally rope exists.
    rope::Rope& AllyRope() { return *Head().RopeHandler->SimulatedRope(); }
    // Presses on the ally rope end and drags the pointer to `to` (pixels) over `frames` frames, holding it
    // there for as many again.
    void Drag(engine::Vec2 to, int frames) {
        engine::Camera* camera = engine::Camera::Main(*Eng().ActiveScene());
        // The press is aimed at where the head is now, so a second drag takes hold of it where the
        // first one left it.
        const engine::Vec3 head = camera->WorldToScreenPoint(Head().transform().Position());
        const engine::Vec2 from(head.x, head.y);
        // With frames = 40 the press comes in frame f + 1 and the moves in f + 2 to f + 41. The 82
        // frames run below end at f + 82, which leaves 41 with the pointer at rest for the head to
        // catch up. No lift is added, so the end is still held on return.
        const uint64_t f = Eng().time().frameCount;
        _input.Add(f + 1, {engine::InputEvent::Kind::PointerDown, from, engine::Key::Unknown});
        for (int i = 1; i <= frames; ++i)
            _input.Add(f + 1 + i, {engine::InputEvent::Kind::PointerMove,
                                   from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)),
                                   engine::Key::Unknown});
        Eng().SetInputSource(&_input);
        RunFrames(2 * frames + 2);
    }
    engine::ScriptedInput _input;
};

TEST_F(ShippedFieldTest, TheStraightWayFromTheRopeEndToTheLeaderIsFreeInEveryLevel) {
    for (int level = 1; level < Eng().SceneCount(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Load(level);
        RunFrames(2);
        const engine::Vec3 head = Head().transform().Position();
        const engine::Vec3 leader = Only<game::AllyFirstCharacter>()->transform().Position();
        // The target is put at the head's own height, so the sweep is level and does not dip
        // towards the leader's feet.
        const engine::Vec3 to(leader.x, head.y, leader.z);
        // An end radius of zero means the end has none of its own, and the rope's radius is used.
        const float radius = AllyRope().EndRadius > 0 ? AllyRope().EndRadius : AllyRope().Radius;
        engine::RaycastHit hit;
        // A sphere as wide as the rope end is swept along the way, because a thin ray would pass
        // through gaps the end cannot. The collider is null when nothing was hit, hence the test
        // in the message.
        EXPECT_FALSE(Eng().physics().SphereCast(engine::Ray{head, to - head}, radius, glm::length(to - head),
                                                hit, Obstacles()))
            << "the head dragged straight at its leader meets "
            << (hit.collider ? hit.collider->object().Path() : "");
    }
}

TEST_F(ShippedFieldTest, TheDraggedHeadStopsAtTheRailsAndGoesRoundPosts) {
    Load(1);
    StartLevel();
    RunUntilCameraSettles();
    // Far past the left rail, across the field's width.
    Drag(engine::Vec2(-400, 700), 40);
    // The two limits leave a band one unit wide for the head's centre: -7.5 passes, -6.5 means it
    // was held up before the rail and -8.5 that it went through.
    const float x = Head().transform().Position().x;
    EXPECT_GT(x, -8.0f) << "the head stays inside the rails";
    EXPECT_LT(x, -7.0f) << "and reaches them";
    // Whatever the drag, no rope particle ends inside a post or a rail.
    for (const engine::Vec3& p : AllyRope().Points())
        for (engine::Collider* c : Eng().physics().OverlapSphere(p, AllyRope().Radius * 0.5f, Obstacles()))
            ADD_FAILURE() << "a rope point at (" << p.x << ", " << p.z << ") is inside "
                          << c->object().Path();
}

TEST_F(ShippedFieldTest, TheDraggedHeadSlidesOnTheGroundAndStaysInsideTheRails) {
    // Drags past one rail and then past the other, and into a wall: the head stops where the field's obstacles
    // stand, slides along them and never climbs one. The divider down the middle of the field stops a drag
    // across it as a rail does.
    const struct {
        const char* name;
        int level;
        std::vector<engine::Vec2> stops;  // on the field (x, z), each past the last
    } cases[] = {
        {"from the left rail across to the right one", 1, {{-14, 15}, {14, 15}}},
        {"from the divider across to the left rail", 1, {{14, 12}, {-14, 12}}},
        {"into the wall and along it", 8, {{-2.1f, 11}, {-10, 9}}},
        {"out of the field beyond the rail", 5, {{-30, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.level);
        StartLevel();
        RunUntilCameraSettles();
        const engine::Camera* camera = engine::Camera::Main(*Eng().ActiveScene());
        // Read once before the drags, so a small climb at the first stop is not taken as the right
        // height for the second.
        const float height = Head().transform().Position().y;
        const float radius = AllyRope().EndRadius;
        for (const engine::Vec2& stop : c.stops) {
            // A stop is a pair of x and z, so its y member is the depth on the field. It is turned
            // into a pixel for the pointer, and may lie off the screen.
            const engine::Vec3 to = camera->WorldToScreenPoint(engine::Vec3(stop.x, height, stop.y));
            Drag(engine::Vec2(to.x, to.y), 40);
            const engine::Vec3 head = Head().transform().Position();
            SCOPED_TRACE("stopped at (" + std::to_string(head.x) + ", " + std::to_string(head.z) + ")");
            EXPECT_NEAR(head.y, height, 1e-4f) << "at the height it started";
            // The radius is taken off so that the whole end, not only its centre, is inside. A
            // radius of 0.5 would allow the centre up to 7.5 on either side.
            EXPECT_LT(std::fabs(head.x), 8.0f - radius) << "inside the rails";
            // Nine tenths of the radius, so that an end resting against an obstacle does not count
            // as inside it.
            for (engine::Collider* collider : Eng().physics().OverlapSphere(head, radius * 0.9f, Obstacles()))
                ADD_FAILURE() << "the head is inside " << collider->object().Path();
        }
    }
}

TEST_F(ShippedLevelTest, ShorteningRopesNeverFoldBackOnThemselves) {
    // Each level's winning route played through its pull: a rope taken in lies in a line or bends round what
    // it meets, but no joint of it turns back on itself (a head left coasting, or floating off the ground,
    // folds the rope behind it into a zig-zag).
    constexpr float kSharpestTurn = 120;  // degrees between neighbouring segments
    for (int level = 1; level < Eng().SceneCount(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // A new engine starts its frame count and time afresh, and the route's events are placed
        // by those.
        Restart();
        engine::ScriptedInput route = engine::ScriptedInput::FromFile(
            std::string(HAUL_TEST_CONTENT_DIR) + "/routes/level" + std::to_string(level) + "-win.json");
        Load(level);
        // The engine keeps a pointer to a local of this pass. No frame may be run after the pass
        // ends until the next Restart has replaced the engine.
        Eng().SetInputSource(&route);
        float sharpest = 0;
        // True to let the loop begin, then worked out anew in each frame. The loop ends once no
        // rope is left, or after 1200 frames, 20 seconds.
        bool ropes = true;
        for (int frame = 0; frame < 1200 && ropes; ++frame) {
            RunFrames(1);
            ropes = false;
            for (const game::RopeHead* head : Scene().FindComponents<game::RopeHead>()) {
                const game::RopeHandler* handler = head->RopeHandler.Get();
                // A missing handler gives a null line as well, so the test of the line below also
                // guards the use of the handler.
                const rope::Rope* line = handler ? handler->SimulatedRope() : nullptr;
                ropes = ropes || line;
                // The last metres of a pull are a few segments round the anchor.
                if (!line || handler->State != game::RopeState::Pull || line->RestLength() < 4) continue;
                const std::vector<engine::Vec3>& p = line->Points();
                // The joint at point k lies between the segments before and after it. Starting at
                // 2 leaves the first segment out: with 5 points the joints measured are 2 and 3.
                // Written as k + 1 < size, the condition also holds up for an empty list, where
                // size - 1 would wrap round.
                for (size_t k = 2; k + 1 < p.size(); ++k) {
                    const engine::Vec3 before = p[k] - p[k - 1], after = p[k + 1] - p[k];
                    const float lengths = glm::length(before) * glm::length(after);
                    // Two points almost on top of each other give no direction, and the division
                    // below would blow up.
                    if (lengths < 1e-6f) continue;
                    // The angle between the directions is 0 for a straight rope and 180 for one
                    // folded back. Rounding can push the cosine just past 1, where acos gives no
                    // number, so it is clamped first.
                    sharpest = std::max(
                        sharpest,
                        glm::degrees(std::acos(std::clamp(glm::dot(before, after) / lengths, -1.0f, 1.0f))));
                }
            }
        }
        EXPECT_LT(sharpest, kSharpestTurn);
    }
}

// What a player has to see of the field on every screen, from every camera.
class ShippedFramingTest : public ShippedLevelTest {
protected:
    // Whether the point is in front of the camera and inside its picture.
    bool InPicture(const engine::Vec3& point) {
        const engine::Camera& camera = *engine::Camera::Main(Scene());
        const engine::Vec3 p = camera.WorldToScreenPoint(point);
        // Compared with the near plane and not with zero, since what is closer than that plane is
        // not drawn. Points exactly on the picture's edge count as seen.
        return p.z > camera.NearClip && p.x >= 0 && p.x <= static_cast<float>(camera.PixelWidth()) &&
               p.y >= 0 && p.y <= static_cast<float>(camera.PixelHeight());
    }
    std::array<engine::Vec3, 4> Box(const engine::WorldText& text) {
        const engine::Transform& view = engine::Camera::Main(Scene())->transform();
        // The corners depend on how the camera is turned at this moment, so they have to be asked
        // for again once it has moved.
        return text.WorldCorners(*Eng().fonts().Default(text.Bold), view.Right(), view.Up());
    }
    // Both leaders, feet to head, and their crowds' numbers; the gates' numbers still to be met (`gates`), at
    // least 16 pixels high; both rails: at the leaders' depth, or somewhere in the picture (`railsAnywhere`).
    void ExpectTheFieldInView(bool gates, bool railsAnywhere) {
        for (const game::FirstCharacter* leader : Scene().FindComponents<game::FirstCharacter>()) {
            SCOPED_TRACE(leader->object().Path());
            const engine::Vec3 feet = leader->transform().Position();
            EXPECT_TRUE(InPicture(feet)) << "his feet";
            EXPECT_TRUE(InPicture(feet + engine::Vec3(0, 1.6f, 0))) << "his head";
            const engine::WorldText* count = leader->object().GetComponentInChildren<engine::WorldText>();
            ASSERT_NE(count, nullptr);
            for (const engine::Vec3& corner : Box(*count))
                EXPECT_TRUE(InPicture(corner)) << "his crowd's number " << count->GetText();
        }
        const engine::Camera& camera = *engine::Camera::Main(Scene());
        if (gates) {
            for (const game::Multiplier* gate : Scene().FindComponents<game::Multiplier>()) {
                // A gate already used is switched off, either as an object or by its trigger, and
                // its number no longer has to be readable.
                const auto* trigger = gate->object().GetComponent<engine::Collider>();
                if (!gate->object().ActiveInHierarchy() || !trigger || !trigger->Enabled()) continue;  // used
                SCOPED_TRACE(gate->object().Path());
                const engine::WorldText* label = gate->object().GetComponentInChildren<engine::WorldText>();
                ASSERT_NE(label, nullptr);
                const std::array<engine::Vec3, 4> box = Box(*label);
                for (const engine::Vec3& corner : box)
                    EXPECT_TRUE(InPicture(corner)) << "the gate's number";
                // Corners 3 and 0 are the two ends of one upright side, so their distance on the
                // screen is the number's height in pixels. Converting to Vec2 drops the depth,
                // which must not count. The hundredth of a pixel below is for rounding, where the
                // camera keeps the number at just 16.
                const float drawn = glm::length(engine::Vec2(camera.WorldToScreenPoint(box[3])) -
                                                engine::Vec2(camera.WorldToScreenPoint(box[0])));
                EXPECT_GE(drawn, 16.0f - 0.01f) << "pixels of the gate's number";
            }
        }
        const game::FirstCharacter* ally = Only<game::AllyFirstCharacter>();
        const game::FirstCharacter* enemy = Only<game::EnemyFirstCharacter>();
        for (const char* name : {"Rail Left", "Rail Right"}) {
            SCOPED_TRACE(name);
            engine::SceneObject* rail = nullptr;
            // The rail is looked for among the colliders, so one that is only drawn and stops
            // nothing is reported as missing.
            for (engine::Collider* c : Scene().FindComponents<engine::Collider>())
                if (c->object().Name() == name) rail = &c->object();
            ASSERT_NE(rail, nullptr);
            // The rail's top edge on the field's side.
            const physics::Aabb box =
                physics::BoundsOf(rail->GetComponent<engine::Collider>()->ComputeWorldShape());
            // Picks the face towards the middle of the field. A box from -9 to -8 lies wholly on
            // the negative side and gives -8, and one from 8 to 9 gives 8.
            const float x = box.min.x < 0 && box.max.x < 0 ? box.max.x : box.min.x;
            if (railsAnywhere) {
                bool seen = false;
                // Walks the edge in half units and stops at the first point in the picture.
                for (float z = box.min.z; z <= box.max.z && !seen; z += 0.5f)
                    seen = InPicture(engine::Vec3(x, box.max.y, z));
                EXPECT_TRUE(seen) << "some of the rail";
            } else {
                // Stricter than the branch above: the rail's edge must be visible level with each
                // leader, four points over the two rails.
                for (const game::FirstCharacter* leader : {ally, enemy})
                    EXPECT_TRUE(InPicture(engine::Vec3(x, box.max.y, leader->transform().Position().z)))
                        << "the rail beside " << leader->object().Path();
            }
        }
    }
};

TEST_F(ShippedFramingTest, EveryScreenShowsTheWholeFieldFromEveryCamera) {
    // The tallest phones (9:21), tall phones, the 9:16 screen the stations were framed for, the web page's
    // portrait column (3:4), a square window, landscape: the start screen, the start station, the pull halfway
    // through and the battle station.
    const struct {
        int width, height;
    } screens[] = {{720, 1680}, {720, 1560},  {780, 1688}, {720, 1280},
                   {810, 1080}, {1080, 1080}, {1280, 720}};
    for (const auto& screen : screens) {
        for (int level : {1, 8, 10}) {
            SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + ", level " +
                         std::to_string(level));
            // The size of the screen is an option the engine is built with, so each one needs a
            // new engine. It also starts every level from the beginning.
            Restart(screen.width, screen.height);
            Load(level);
            RunFrames(2);
            {
                SCOPED_TRACE("the start screen");
                // Before the start no gate has been used, so all the active ones are checked.
                ExpectTheFieldInView(true, false);
            }
            StartLevel();
            RunUntilCameraSettles();
            {
                SCOPED_TRACE("the start station");
                ExpectTheFieldInView(true, false);
            }
            // The ally rope hooks its leader at once; the enemy's finds its own.
            game::AllyRopeHead* head = Only<game::AllyRopeHead>();
            // Hooked directly, without a drag, so the pull does not depend on steering round each
            // level's obstacles.
            head->RopeHandler->AttachCharacter(Only<game::AllyFirstCharacter>());
            // This reference is used only up to halfway through the pull, while the rope is still
            // there.
            const rope::Rope& line = *head->RopeHandler->SimulatedRope();
            float pullFrom = 0;
            // Zero stands for a pull not yet begun. The length in its first frame is then kept,
            // and the loop stops at half of it: from 12 down to 6. Twenty seconds is the most it
            // waits.
            for (int i = 0; i < 60 * 20 && (pullFrom == 0 || line.RestLength() > pullFrom / 2); ++i) {
                RunFrames(1);
                if (pullFrom == 0 && head->RopeHandler->State == game::RopeState::Pull)
                    pullFrom = line.RestLength();
            }
            // A rope that never got to its pull would otherwise be measured as if it were halfway.
            ASSERT_GT(pullFrom, 0) << "the pull began";
            {
                SCOPED_TRACE("halfway through the pull");
                ExpectTheFieldInView(true, false);
            }
            engine::Transform& camera = engine::Camera::Main(Scene())->transform();
            const engine::Vec3 start = camera.Position();
            // The camera has to be seen leaving first. RunUntilCameraSettles would take its rest
            // at the old station for the arrival and return after two frames.
            for (int i = 0; i < 60 * 20 && camera.Position() == start; ++i)
                RunFrames(1);
            ASSERT_NE(camera.Position(), start) << "the camera leaves for the battle";
            RunUntilCameraSettles();
            {
                SCOPED_TRACE("the battle station");
                // At the battle the gates no longer matter, and the camera is close enough that
                // some part of each rail will do.
                ExpectTheFieldInView(false, true);
            }
        }
    }
}

}  // namespace
}  // namespace haul::test
