// Fair play on the shipped levels: a level plays the same whatever came before it, a path drawn in two strokes
// ends as the same path drawn in one, and the first touch on the ball plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/run_hooks.h"
#include "framework/flow/start_menu.h"
#include "framework/signals/level_signals.h"
#include "framework/signals/signal_bus.h"
#include "framework/signals/signal_json.h"
#include "game/character/characters_system.h"
#include "game/common/shared_types.h"
#include "game/rope/input_system.h"
#include "game/rope/rope_head.h"
#include "game/tutorial/tutorial_ui.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/engine/objects/scene.h"
#include "tests/app/shipped_levels.h"
#include "tests/support/temp_dir.h"

namespace haul::test {
namespace {

namespace fs = std::filesystem;
using Kind = engine::InputEvent::Kind;

// How a level ended: its result and the crowds when the battle began.
struct Outcome {
    std::string result;
    size_t ally = 0, enemy = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Outcome& o) {
        return out << o.result << " " << o.ally << " v " << o.enemy;
    }
};

// An input source that plays what a test hands it for the level now playing, its times counted from the
// level's first frame.
class LevelInput : public engine::IInputSource {
public:
    using Events = std::function<void(double levelSeconds, std::vector<engine::InputEvent>& out)>;
    void Play(Events events) {
        _events = std::move(events);
        _started = false;
    }
    void EventsForFrame(uint64_t, double seconds, std::vector<engine::InputEvent>& out) override {
        if (!_started) _start = seconds;
        _started = true;
        const size_t first = out.size();
        if (_events) _events(seconds - _start, out);
        for (size_t i = first; i < out.size(); ++i)
            if (out[i].time >= 0) out[i].time += _start;
    }

private:
    Events _events;
    bool _started = false;
    double _start = 0;
};

// The shipped game in one engine, level after level, as a test loads them.
class FairPlayTest : public ::testing::Test {
protected:
    void MakeEngine() {
        _engine.reset();
        engine::EngineOptions options;
        options.logToStderr = false;
        options.headless = true;
        options.contentDir = HAUL_TEST_CONTENT_DIR;
        options.dataDir = dir / ("data" + std::to_string(++_engines));
        options.seed = 1;
        _engine = std::make_unique<engine::Engine>(options);
        app::RegisterAllTypes(*_engine);
        _engine->LoadBuildSettings();
        _engine->SetInputSource(&input);
        framework::SignalTaps::Of(*_engine).Add(
            [this](std::string_view type, const framework::SignalFields& fields) {
                if (type == game::OnOpenGate::Name) {
                    auto* characters = _engine->ActiveScene()->FindComponent<game::CharactersSystem>();
                    _outcome.ally = characters->Data(game::StateType::Ally)->SecondCharacters.size();
                    _outcome.enemy = characters->Data(game::StateType::Enemy)->SecondCharacters.size();
                } else if (type == framework::FinishSignal::Name) {
                    _outcome.result = framework::FieldsJson(fields).value("IsWin", false) ? "win" : "lose";
                }
                signals.emplace_back(type);
            });
    }
    ~FairPlayTest() override { _engine.reset(); }

    engine::Engine& Eng() { return *_engine; }
    // Loads `level` and plays `events` on it to its result, at most two minutes of the level.
    Outcome PlayLevel(int level, LevelInput::Events events) {
        Eng().LoadScene(level);
        Eng().PerformPendingLoad();
        EXPECT_EQ(Eng().FixedAccumulator(), 0.0) << "level " << level << " starts its steps afresh";
        input.Play(std::move(events));
        _outcome = Outcome{};
        for (int frame = 0; _outcome.result.empty() && frame < 60 * 120; ++frame)
            Eng().Frame();
        return _outcome;
    }
    // Plays a level's committed script (frames and seconds from the level's first frame).
    Outcome PlayRoute(int level, const std::string& kind) {
        auto script = std::make_shared<engine::ScriptedInput>(
            engine::ScriptedInput::FromFile(fs::path(HAUL_TEST_CONTENT_DIR) / "routes" /
                                            ("level" + std::to_string(level) + "-" + kind + ".json")));
        auto frame = std::make_shared<uint64_t>(0);
        return PlayLevel(level, [script, frame](double seconds, std::vector<engine::InputEvent>& out) {
            script->EventsForFrame(++*frame, seconds, out);
        });
    }
    engine::Vec2 OnScreen(const engine::Vec3& world) {
        const engine::Vec3 s = engine::Camera::Main(*Eng().ActiveScene())->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    game::AllyRopeHead& Ball() { return *Eng().ActiveScene()->FindComponent<game::AllyRopeHead>(); }

    TempDir dir;
    LevelInput input;
    std::vector<std::string> signals;

private:
    std::unique_ptr<engine::Engine> _engine;
    Outcome _outcome;
    int _engines = 0;
};

TEST_F(FairPlayTest, EveryLevelInARowThenInReverseEndsAsItDoesAlone) {
    const int levels = LevelsToPlay();
    std::vector<Outcome> alone;
    for (int level = 1; level <= levels; ++level) {
        MakeEngine();
        alone.push_back(PlayRoute(level, "win"));
        ASSERT_EQ(alone.back().result, "win") << "level " << level;
    }
    MakeEngine();
    for (int level = 1; level <= levels; ++level)
        EXPECT_EQ(PlayRoute(level, "win"), alone[level - 1]) << "level " << level << " after those before it";
    for (int level = levels; level >= 1; --level)
        EXPECT_EQ(PlayRoute(level, "win"), alone[level - 1]) << "level " << level << " after all the others";
}

// Level 1's winning drag: the start tap, then the drag's places, each with its time from the level's start.
struct Drag {
    std::vector<engine::InputEvent> tap, stroke;
};
Drag LevelOneDrag() {
    std::ifstream file(fs::path(HAUL_TEST_CONTENT_DIR) / "routes" / "level1-win.json");
    const nlohmann::json script = nlohmann::json::parse(file);
    Drag drag;
    int downs = 0;
    for (const auto& e : script["events"]) {
        const std::string pointer = e["pointer"];
        const Kind kind = pointer == "down" ? Kind::PointerDown
                          : pointer == "up" ? Kind::PointerUp
                                            : Kind::PointerMove;
        downs += kind == Kind::PointerDown;
        (downs < 2 ? drag.tap : drag.stroke)
            .push_back({kind,
                        {e["x"].get<float>(), e["y"].get<float>()},
                        engine::Key::Unknown,
                        e["t"].get<double>()});
    }
    return drag;
}

TEST_F(FairPlayTest, APathDrawnInTwoStrokesEndsAsInOneWhateverThePressesPhase) {
    // The finger lifts halfway, waits, presses on the ball where it lies and draws the rest of the way: the
    // rope winds back while the ball waits, and the pull must not snap the leader past a gate for it. Over six
    // consecutive frames of the press (a whole cycle of 60 frames against 50 fixed steps a second).
    const Drag drag = LevelOneDrag();
    ASSERT_GT(drag.stroke.size(), 10u);
    const size_t half = drag.stroke.size() / 2;
    std::optional<Outcome> oneStroke;
    for (int late = 0; late < 6; ++late) {
        for (const double gap : {-1.0, 0.2, 1.3, 2.0}) {
            SCOPED_TRACE("press " + std::to_string(late) + " frames late, " +
                         (gap < 0 ? std::string("one stroke") : "lifted for " + std::to_string(gap) + " s"));
            // The finger's plan, in order: the start tap, the drag (lifted halfway and pressed on the ball again
            // after the gap, in two strokes).
            struct Planned {
                engine::InputEvent event;
                bool onTheBall = false;  // pressed where the ball lies then
            };
            std::vector<Planned> plan;
            for (const engine::InputEvent& e : drag.tap)
                plan.push_back({e});
            for (size_t i = 0; i < drag.stroke.size(); ++i) {
                engine::InputEvent e = drag.stroke[i];
                e.time += late / 60.0 + (gap >= 0 && i > half ? gap : 0.0);
                if (gap >= 0 && i == half) e.kind = Kind::PointerUp;
                plan.push_back({e});
                if (gap >= 0 && i == half)
                    plan.push_back({{Kind::PointerDown, {}, engine::Key::Unknown, e.time + gap}, true});
            }
            MakeEngine();
            auto next = std::make_shared<size_t>(0);
            const Outcome outcome =
                PlayLevel(1, [this, plan, next](double seconds, std::vector<engine::InputEvent>& out) {
                    for (; *next < plan.size() && plan[*next].event.time <= seconds + 1e-4; ++*next) {
                        engine::InputEvent e = plan[*next].event;
                        if (plan[*next].onTheBall) e.position = OnScreen(Ball().transform().Position());
                        out.push_back(e);
                    }
                });
            if (!oneStroke) oneStroke = outcome;
            EXPECT_EQ(outcome, *oneStroke);
            EXPECT_EQ(outcome.result, "win");
        }
    }
}

TEST_F(FairPlayTest, APressOnTheBallWhileTheStartCardShowsStartsTheLevelAndTheDrag) {
    // A first-time player: the tutorial shows on level 1 until the first press.
    const struct {
        const char* name;
        bool onTheBall;
    } touches[] = {{"a press on the ball", true}, {"a tap elsewhere", false}};
    for (const auto& touch : touches) {
        SCOPED_TRACE(touch.name);
        MakeEngine();
        Eng().LoadScene(1);
        Eng().PerformPendingLoad();
        for (int i = 0; i < 30; ++i)
            Eng().Frame();
        const engine::Vec2 at =
            touch.onTheBall ? OnScreen(Ball().transform().Position()) : engine::Vec2(360, 400);
        signals.clear();
        input.Play([&, sent = false](double, std::vector<engine::InputEvent>& out) mutable {
            if (!sent) out.push_back({Kind::PointerDown, at, engine::Key::Unknown});
            sent = true;
        });
        Eng().Frame();
        const bool started = std::find(signals.begin(), signals.end(), "OnStartLevel") != signals.end();
        auto* drag = Eng().ActiveScene()->FindComponent<game::InputSystem>();
        EXPECT_EQ(started, touch.onTheBall) << "the press itself starts the level only on the ball";
        EXPECT_EQ(drag->IsDragging(), touch.onTheBall) << "and the drag with it";
        input.Play([&, sent = false](double, std::vector<engine::InputEvent>& out) mutable {
            if (!sent) out.push_back({Kind::PointerUp, at + engine::Vec2(0, -300), engine::Key::Unknown});
            sent = true;
        });
        for (int i = 0; i < 90; ++i)
            Eng().Frame();
        EXPECT_NE(std::find(signals.begin(), signals.end(), "OnStartLevel"), signals.end())
            << "a tap elsewhere starts it when the finger lifts";
        EXPECT_EQ(std::count(signals.begin(), signals.end(), "OnStartLevel"), 1);
        EXPECT_EQ(Eng().prefs().GetInt(std::string(game::TutorialUi::TutorialId), 0), touch.onTheBall ? 1 : 0)
            << "the press on the ball is the tutorial's first press; the start tap is not";
    }
}

}  // namespace
}  // namespace haul::test
