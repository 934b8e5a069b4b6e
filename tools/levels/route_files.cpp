/*
 * Turns a solved level's winning and losing routes into input scripts on disk, and proves each one
 * by playing it back. WriteRouteScripts takes the events recorded when the chosen route was
 * played, lays them out with ScriptText and reads the file back through Script::FromFile, so the
 * check covers the written text rather than the events in memory.
 */
#include "tools/levels/route_files.h"

#include <fstream>
#include <stdexcept>

#include "tools/levels/outcome_class.h"

namespace haul::levels {
namespace {

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    const std::filesystem::path part = file.string() + ".part";
    {
        // The inner scope closes the stream before the rename; the final name thus appears only
        // once the text has gone out to the ".part" file.
        std::ofstream out(part);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + part.string());
    }
    std::filesystem::rename(part, file);
}

}  // namespace

std::string RouteFileName(const Level& level, const std::string& kind) {
    const std::string stem = level.sceneFile.empty() ? "level" + std::to_string(level.buildIndex)
                                                     : level.sceneFile.stem().string();
    return stem + "-" + kind + ".json";
}

std::string ScriptText(const nlohmann::json& script) {
    std::string text = "{\"events\": [\n";
    const nlohmann::json& events = script.at("events");
    for (size_t i = 0; i < events.size(); ++i)
        text += "  " + events[i].dump() + (i + 1 < events.size() ? ",\n" : "\n");
    return text + "]}\n";
}

nlohmann::json WriteRouteScripts(const Solution& solution, const std::filesystem::path& dir,
                                 const PlayOptions& options) {
    nlohmann::json written;
    for (const char* kind : {"win", "lose"}) {
        const bool win = std::string(kind) == "win";
        const bool has = win ? solution.hasBest : solution.hasLose;
        const std::filesystem::path file = dir / RouteFileName(solution.level, kind);
        // The win script comes first, so a solution with no losing route throws here with its win
        // script already written.
        if (!has)
            throw std::runtime_error(file.string() + ": the solver found no route that " +
                                     (win ? "wins" : "loses") + " " + solution.level.Name());
        const CheckedRoute& route = win ? solution.best : solution.lose;
        WriteText(file, ScriptText(ScriptJson(route.outcome.played)));
        const Outcome replayed = Play(solution.level, Script::FromFile(file), options);
        const OutcomeClass expected = OutcomeClass::Of(route.outcome), got = OutcomeClass::Of(replayed);
        // The file is already in place when this check runs, and a failed check leaves it there to
        // be played and looked at.
        if (!replayed.finished || !(got == expected) || replayed.won != win)
            throw std::runtime_error(file.string() + ": the written script plays " +
                                     (replayed.finished ? got.Story() : std::string("to no result")) +
                                     ", not the route's " + expected.Story());
        written[kind] = file.string();
    }
    return written;
}

}  // namespace haul::levels
