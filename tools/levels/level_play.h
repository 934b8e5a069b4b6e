#pragma once
// One play of a level in this process, headless, as `haul --headless --scene N` plays it on a new player's
// data dir, to the battle's result: by a route (RouteDrag), an input script, the autopilot's straight drag or one of its random drags.
// What it tells: the gates each leader touched in order, the followers standing on each side when the battle
// gate opened, the battle's result, and when the ropes hooked.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/levels/route.h"

namespace haul::levels {

// A level of the content's build (its build index) or a scene file outside the build.
struct Level {
    std::filesystem::path contentDir;
    int buildIndex = 0;
    std::filesystem::path sceneFile;  // when set, the build index is not used

    // "level 5" or the scene file's path.
    std::string Name() const;
};

struct RandomDrag {
    uint64_t seed = 1;
};
struct StraightDrag {};
struct Script {
    std::string text;  // {"events": [...]}
    std::string file;  // named in its errors

    // The script in that file (a FileError when it cannot be read).
    static Script FromFile(const std::filesystem::path& file);
};
using Hand = std::variant<Route, Script, RandomDrag, StraightDrag>;

struct Outcome {
    bool hooked = false;                  // the ally rope hooked its leader
    bool battle = false;                  // the battle gate opened
    bool finished = false;                // the battle was decided
    bool won = false;                     // as the finish signal said (finished only)
    std::vector<std::string> allyGates;   // names of the gates the ally leader touched, in order
    std::vector<std::string> allyLabels;  // their numbers as the field shows them ("x3", "-2")
    std::vector<std::string> enemyGates;
    int ally = 0, enemy = 0;  // followers standing when the battle gate opened
    // Seconds from the level's first frame; negative when it did not happen.
    double allyHook = -1, enemyHook = -1, battleAt = -1, finishAt = -1;
    // The drag as it was given to the engine (routes only), to be written as a script.
    std::vector<TimedEvent> played;

    int Margin() const { return ally - enemy; }
    // The battle's result as the counts decide it.
    bool Wins() const { return battle && ally >= enemy; }
};

struct PlayOptions {
    // Simulated seconds after which a play is given up (a drag that never hooks, a level that never ends).
    double maxSeconds = 90;
    // Seconds after a route's release without a hook at which the route is given up.
    double unhookedSeconds = 2;
    // Where the plays' data dirs are made; empty: the system's temporary directory.
    std::filesystem::path scratchDir;
};

// Where a level's drags go: the ally rope end and leader as the level places them, and the part of the ally
// half that routes pass through (the autopilot's random drags use the same).
struct Field {
    engine::Vec3 head{0}, leader{0};
    float left = 0, right = 0, nearZ = 0, farZ = 0;
    // The gates on the player's half that take followers away (their paths): each should be avoidable.
    std::vector<std::string> hurtingGates;

    bool Contains(engine::Vec2 p) const { return p.x >= left && p.x <= right && p.y >= nearZ && p.y <= farZ; }
};
Field FieldOf(const Level& level, const PlayOptions& options = {});

// Calls `look` with the engine of the level started as a play starts it, before its first frame: its scene
// built, nothing played. Throws as Play does.
void LookAt(const Level& level, const PlayOptions& options, const std::function<void(engine::Engine&)>& look);

// Throws std::runtime_error for a level that cannot be started (no content, a scene not in the build) and
// engine::ContentError for broken content or a broken script.
Outcome Play(const Level& level, const Hand& hand, const PlayOptions& options = {});

}  // namespace haul::levels
