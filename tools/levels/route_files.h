#pragma once
// A level's committed route scripts: level<N>-win.json and level<N>-lose.json in the routes folder (for a scene
// file outside the build, <name>-win.json and <name>-lose.json), one event a line.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/levels/level_play.h"
#include "tools/levels/solver.h"

namespace haul::levels {

// "level5-win.json", or "<scene file's stem>-win.json".
std::string RouteFileName(const Level& level, const std::string& kind);

// The script's text: {"events": [ one event a line ]}.
std::string ScriptText(const nlohmann::json& script);

// Writes the solution's best route as the win script and its worst as the lose script, then plays each file
// as written and checks that it ends in the class the solver found; throws std::runtime_error naming the file
// when it does not (or when the solution has no such route). Returns {"win": path, "lose": path}.
nlohmann::json WriteRouteScripts(const Solution& solution, const std::filesystem::path& dir,
                                 const PlayOptions& options);

}  // namespace haul::levels
