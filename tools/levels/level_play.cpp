/*
 * Plays a level headless in this process and records what happened. A play gets a fresh data dir
 * and a launcher, then one of the kinds of hand: routes and scripts become an input source, the
 * two autopilot drags become launch options. After the start, LevelWatch compares the scene's
 * state frame by frame and listens to signals, both filling one Outcome, until the battle is
 * decided or the play is given up. LookAt and FieldOf use the same start but run no frame, so they
 * see the level as it was placed.
 */
#include "tools/levels/level_play.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "app/autopilot.h"
#include "app/launcher.h"
#include "app/run_hooks.h"
#include "framework/signals/level_signals.h"
#include "framework/signals/signal_bus.h"
#include "framework/signals/signal_json.h"
#include "game/character/first_character.h"
#include "game/common/shared_types.h"
#include "game/field/multiplier.h"
#include "game/rope/rope_handler.h"
#include "game/rope/rope_head.h"
#include "platform/engine/files/file_reader.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/physics/collider.h"

namespace haul::levels {
namespace {

namespace fs = std::filesystem;

// A new player's data dir for one play, removed with it.
class ScratchDataDir {
public:
    explicit ScratchDataDir(const fs::path& under) {
        static std::atomic<uint64_t> serial{0};
        const fs::path root = under.empty() ? fs::temp_directory_path() : under;
        // The process id keeps processes apart and the atomic serial keeps plays of one process
        // apart, even on several threads.
        _path = root / ("haul-play-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::error_code ec;
        // A process that died may have left a dir under the same id, and its saved state would
        // make this player no longer new. The dir itself is not created here.
        fs::remove_all(_path, ec);
    }
    ~ScratchDataDir() {
        // The error code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// Pull counts as well, so a rope that goes through Attached between two looks is still seen as
// hooked. No rope means no hook.
bool HasHooked(const game::RopeHandler* rope) {
    return rope && (rope->State == game::RopeState::Attached || rope->State == game::RopeState::Pull);
}

// Watches a level being played: the gates' triggers, the ropes, the battle's signals.
class LevelWatch {
public:
    // Needs a started level, before its first frame: the triggers' state read here is what the
    // first AfterFrame compares with. Names and labels are copied now, so they remain usable if a
    // gate goes away. The engine and the outcome must outlive the watch.
    LevelWatch(engine::Engine& engine, Outcome& outcome) : _engine(engine), _outcome(outcome) {
        engine::Scene& scene = *engine.ActiveScene();
        for (game::Multiplier* gate : scene.FindComponents<game::Multiplier>()) {
            Gate g;
            g.gate = gate;
            g.trigger = gate->object().GetComponent<engine::Collider>();
            // A gate without a collider, or with its trigger off, starts as not open and so is not
            // reported as taken.
            g.open = g.trigger && g.trigger->Enabled();
            g.name = gate->object().Path();
            g.label = game::GateLabelText(engine.strings(), gate->Type, gate->Value);
            _gates.push_back(std::move(g));
        }
        _ally = scene.FindComponent<game::AllyFirstCharacter>();
        _enemy = scene.FindComponent<game::EnemyFirstCharacter>();
        _allyRope = scene.FindComponent<game::AllyRopeHandler>();
        _enemyRope = scene.FindComponent<game::EnemyRopeHandler>();
        // The callback holds this object's address, which is why the destructor removes the tap
        // and copying is deleted.
        _tap = framework::SignalTaps::Of(engine).Add(
            [this](std::string_view type, const framework::SignalFields& fields) { OnSignal(type, fields); });
    }
    ~LevelWatch() { framework::SignalTaps::Of(_engine).Remove(_tap); }
    LevelWatch(const LevelWatch&) = delete;
    LevelWatch& operator=(const LevelWatch&) = delete;

    // Called once after each frame with that frame's time. Hook times start negative, so a time
    // already set is not overwritten by later frames.
    void AfterFrame(double seconds) {
        _seconds = seconds;
        if (_outcome.allyHook < 0 && HasHooked(_allyRope.Get())) {
            _outcome.allyHook = seconds;
            _outcome.hooked = true;
        }
        if (_outcome.enemyHook < 0 && HasHooked(_enemyRope.Get())) _outcome.enemyHook = seconds;
        // A gate's trigger goes off when a leader takes it; it is the leader's nearest to it. Gates taken in
        // the same frame are put in the order of their distance from him.
        struct Taken {
            const Gate* gate;
            bool ally;
            float distance;
        };
        std::vector<Taken> taken;
        for (Gate& g : _gates) {
            // Read afresh each frame; a gate is taken on the change from open to not open, not on
            // being shut.
            const bool open = g.trigger && g.trigger->Enabled() && g.gate;
            // A twin gate closed because its twin was taken was not taken itself.
            if (g.open && !open && !(g.gate && g.gate->IsClosed())) {
                const engine::Vec3 at = g.gate ? g.gate->transform().Position() : engine::Vec3(0);
                const float toAlly = DistanceTo(_ally.Get(), at), toEnemy = DistanceTo(_enemy.Get(), at);
                // The nearer leader took it, and a tie goes to the ally. With the ally 0.8 away
                // and the enemy 20, the ally is given the gate at distance 0.8.
                taken.push_back({&g, toAlly <= toEnemy, std::min(toAlly, toEnemy)});
            }
            // Stored whether or not the gate was taken, so one closing is reported once; a trigger
            // that is enabled again could be reported again.
            g.open = open;
        }
        // The entries point into _gates, which is not resized after the constructor.
        std::sort(taken.begin(), taken.end(),
                  [](const Taken& a, const Taken& b) { return a.distance < b.distance; });
        for (const Taken& t : taken) {
            if (t.ally) {
                _outcome.allyGates.push_back(t.gate->name);
                _outcome.allyLabels.push_back(t.gate->label);
            } else {
                _outcome.enemyGates.push_back(t.gate->name);
            }
        }
    }

private:
    struct Gate {
        engine::Ref<game::Multiplier> gate;
        engine::Ref<engine::Collider> trigger;
        bool open = false;
        std::string name, label;
    };

    // Measured on the ground, ignoring height. A missing leader is infinitely far, so the other
    // one gets the gate.
    static float DistanceTo(const game::FirstCharacter* leader, const engine::Vec3& at) {
        if (!leader) return std::numeric_limits<float>::infinity();
        const engine::Vec3 d = leader->transform().Position() - at;
        return glm::length(engine::Vec2(d.x, d.z));
    }

    // Only the first signal of each kind counts. The followers are counted while the gate opens,
    // so losses in the battle do not change the figures.
    void OnSignal(std::string_view type, const framework::SignalFields& fields) {
        if (type == game::OnOpenGate::Name && !_outcome.battle) {
            _outcome.battle = true;
            _outcome.battleAt = _seconds;
            _outcome.ally = static_cast<int>(app::StandingFollowers(_engine, game::StateType::Ally));
            _outcome.enemy = static_cast<int>(app::StandingFollowers(_engine, game::StateType::Enemy));
        } else if (type == framework::FinishSignal::Name && !_outcome.finished) {
            _outcome.finished = true;
            _outcome.finishAt = _seconds;
            // Read by its field name; a signal without IsWin counts as lost.
            _outcome.won = framework::FieldsJson(fields).value("IsWin", false);
        }
    }

    engine::Engine& _engine;
    Outcome& _outcome;
    std::vector<Gate> _gates;
    engine::Ref<game::AllyFirstCharacter> _ally;
    engine::Ref<game::EnemyFirstCharacter> _enemy;
    engine::Ref<game::AllyRopeHandler> _allyRope;
    engine::Ref<game::EnemyRopeHandler> _enemyRope;
    int _tap = 0;
    double _seconds = 0;
};

// What the kinds of hand share; Play adds the autopilot's settings. A scene file takes precedence
// over the build index.
app::Options LaunchOptions(const Level& level, const fs::path& dataDir) {
    app::Options o;
    o.headless = true;
    o.logToStderr = false;
    o.contentDir = level.contentDir.string();
    o.dataDir = dataDir.string();
    if (!level.sceneFile.empty())
        o.sceneFile = level.sceneFile.string();
    else
        o.scene = level.buildIndex;
    return o;
}

// On the ground: how far p is from the segment from a to b.
float DistanceToSegment(const engine::Vec3& p, const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec2 q(p.x, p.z), u(a.x, a.z), v(b.x, b.z);
    const engine::Vec2 d = v - u;
    const float length2 = glm::dot(d, d);
    // Clamped so that points beyond an end measure to that end; a segment of no length measures to
    // a. From (-4, 2) to (-4, 24), the point (0, 30) gives t = 28 * 22 / 484 = 1.27, cut to 1, and
    // a distance of about 7.2 to (-4, 24).
    const float t = length2 > 0 ? std::clamp(glm::dot(q - u, d) / length2, 0.0f, 1.0f) : 0;
    return glm::length(q - (u + d * t));
}

// Starts the level in a launcher; throws std::runtime_error when it cannot.
void Start(app::Launcher& launcher, const Level& level) {
    if (std::string problem; !launcher.Start(problem))
        throw std::runtime_error(level.Name() + ": " + problem);
}

}  // namespace

Script Script::FromFile(const std::filesystem::path& file) {
    return {engine::ReadFileOfKind(file, engine::FileKind::InputScript), file.string()};
}

std::string Level::Name() const {
    return sceneFile.empty() ? "level " + std::to_string(buildIndex) : sceneFile.string();
}

// The engine lives only as long as this call, so `look` must copy out what it wants to keep. The
// data dir is declared first and therefore removed after the launcher has gone.
void LookAt(const Level& level, const PlayOptions& options,
            const std::function<void(engine::Engine&)>& look) {
    ScratchDataDir data(options.scratchDir);
    app::Launcher launcher(LaunchOptions(level, data.Path()));
    Start(launcher, level);
    look(launcher.engine());
}

Field FieldOf(const Level& level, const PlayOptions& options) {
    Field field;
    LookAt(level, options, [&](engine::Engine& engine) {
        engine::Scene& scene = *engine.ActiveScene();
        const auto* head = scene.FindComponent<game::AllyRopeHead>();
        const auto* leader = scene.FindComponent<game::AllyFirstCharacter>();
        // Without these two there is no drag to describe. The ropes' handlers and the enemy leader
        // may be missing; the distances below have fallbacks for that.
        if (!head || !leader) throw std::runtime_error(level.Name() + ": no ally rope end or no ally leader");
        field.head = head->transform().Position();
        field.leader = leader->transform().Position();
        // A gate is the player's when it lies nearer his leader's way to his rope's anchor than the enemy's.
        const auto* enemy = scene.FindComponent<game::EnemyFirstCharacter>();
        const auto* allyRope = scene.FindComponent<game::AllyRopeHandler>();
        const auto* enemyRope = scene.FindComponent<game::EnemyRopeHandler>();
        for (const game::Multiplier* gate : scene.FindComponents<game::Multiplier>()) {
            if (!game::Hurts(gate->Type)) continue;
            const engine::Vec3 at = gate->transform().Position();
            // With no ally rope this is 0, and with no enemy leader or rope the other distance is
            // infinite: either way the gate counts as the player's, as does a tie.
            const float toAlly =
                allyRope ? DistanceToSegment(at, field.leader, allyRope->transform().Position()) : 0;
            const float toEnemy = enemy && enemyRope ? DistanceToSegment(at, enemy->transform().Position(),
                                                                         enemyRope->transform().Position())
                                                     : std::numeric_limits<float>::infinity();
            if (toAlly <= toEnemy) field.hurtingGates.push_back(gate->object().Path());
        }
    });
    field.left = app::Autopilot::kFieldLeft;
    field.right = app::Autopilot::kFieldRight;
    // One unit inside the span between leader and rope end, whichever is nearer: a leader at z 2
    // and an end at 21 give 3 to 20. When they are less than 2 apart the far bound would fall
    // below the near one, so it is raised to it and the strip has no depth.
    field.nearZ = std::min(field.head.z, field.leader.z) + 1;
    field.farZ = std::max(field.nearZ, std::max(field.head.z, field.leader.z) - 1);
    return field;
}

// A play that is given up is not an error: it returns with `finished` false and whatever was
// recorded until then. The autopilot has to be set in the options before the launcher is made,
// while a route needs the running engine and so is made after the start.
Outcome Play(const Level& level, const Hand& hand, const PlayOptions& options) {
    ScratchDataDir data(options.scratchDir);
    app::Options o = LaunchOptions(level, data.Path());
    if (const auto* random = std::get_if<RandomDrag>(&hand)) {
        o.autopilot = true;
        o.randomRoute = random->seed;
    } else if (std::holds_alternative<StraightDrag>(hand)) {
        o.autopilot = true;
    }

    // The input outlives the launcher, which lets go of it when it goes.
    std::unique_ptr<engine::IInputSource> input;
    // Kept beside `input`, which owns the drag after the move, to ask it later for its release and
    // its events.
    RouteDrag* drag = nullptr;
    app::Launcher launcher(o);
    Start(launcher, level);
    engine::Engine& engine = launcher.engine();
    if (const auto* route = std::get_if<Route>(&hand)) {
        auto made = std::make_unique<RouteDrag>(engine, *route);
        drag = made.get();
        input = std::move(made);
    } else if (const auto* script = std::get_if<Script>(&hand)) {
        input = std::make_unique<engine::ScriptedInput>(
            engine::ScriptedInput::FromText(script->text, script->file));
    }
    // Autopilot hands leave this null, and the engine's input source is then not replaced.
    if (input) engine.SetInputSource(input.get());

    Outcome outcome;
    {
        // The block ends the watch, and with it the signal tap, before the outcome is completed
        // and returned.
        LevelWatch watch(engine, outcome);
        const double frameTime = engine.Options().headlessFrameTime;
        // The limit is in simulated time: 90 seconds at 0.02 a frame would be 4500 frames, however
        // long they take to run.
        const auto maxFrames = static_cast<uint64_t>(options.maxSeconds / frameTime);
        double releasedAt = -1;
        for (uint64_t frame = 1; frame <= maxFrames; ++frame) {
            engine.Frame();
            if (engine.RefusedLoad()) throw std::runtime_error(level.Name() + ": " + *engine.RefusedLoad());
            // The first frame is at second 0, so at 0.02 a frame the 51st is at 1.0.
            const double seconds = static_cast<double>(frame - 1) * frameTime;
            watch.AfterFrame(seconds);
            if (outcome.finished) break;
            // Applies to routes; scripts and autopilot drags without a hook run on to the frame
            // limit. The wait starts at the first frame that sees the release: released at 3.0,
            // the route ends at 5.0 by default unless the rope hooks before that.
            if (drag && drag->Released() && !outcome.hooked) {
                if (releasedAt < 0) releasedAt = seconds;
                if (seconds - releasedAt >= options.unhookedSeconds) break;
            }
        }
    }
    if (drag) outcome.played = drag->Played();
    return outcome;
}

}  // namespace haul::levels
