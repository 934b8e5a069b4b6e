/*
 * Says what a level has to offer and measures a solved level against it. ReadTargets and TargetOf
 * supply a level's wanted win share, ForLevel turns it into goals, and MissedGoals compares a
 * Solution with them and returns a sentence for each goal missed, so an empty list means the level
 * passes. Figures reports the same Solution as JSON records with the seeds they were measured on.
 * Nothing here plays the level or keeps state between calls.
 */
#include "tools/levels/level_goals.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/files/file_reader.h"

namespace haul::levels {
namespace {

std::string Fixed(double value, int decimals) {
    char text[32];
    // The size bound cuts a very long number short instead of writing past the buffer.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

double Rounded(double value) {
    // Three decimals: 0.66667 becomes 0.667.
    return std::round(value * 1000) / 1000;
}

}  // namespace

double LevelTarget::Formula(int level, bool teaches, int last) {
    // Falls in a straight line from 0.90 at level 1 to 0.25 at the last: level 7 of 14 gets 0.90 -
    // 0.65 * 6 / 13 = 0.60. The product comes first so that the division is not done in whole
    // numbers, and a last level of 1 would divide by zero.
    const double falling = last > 1 ? 0.90 - 0.65 * (level - 1) / (last - 1) : 0.90;
    // Teaching adds 0.25, so that level 7 gets 0.85; the cap holds early ones down, as level 1
    // would reach 1.15.
    return std::min(0.90, falling + (teaches ? 0.25 : 0.0));
}

std::vector<LevelTarget> ReadTargets(const std::filesystem::path& file) {
    const nlohmann::json json =
        nlohmann::json::parse(engine::ReadFileOfKind(file, engine::FileKind::Asset), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("levels") || !json["levels"].is_array())
        throw std::runtime_error(file.string() +
                                 ": the targets are {\"levels\": [{\"level\": N, \"target\": S}]}");
    std::vector<LevelTarget> targets;
    for (const nlohmann::json& entry : json["levels"]) {
        // The contains tests have to come first, because reading a missing key of a const JSON
        // object is undefined. One bad entry refuses the whole file.
        if (!entry.is_object() || !entry.contains("level") || !entry["level"].is_number_integer() ||
            !entry.contains("target") || !entry["target"].is_number() || entry["target"].get<double>() < 0 ||
            entry["target"].get<double>() > 1)
            throw std::runtime_error(file.string() + ": a target is {\"level\": N, \"target\": 0..1}, not " +
                                     entry.dump());
        LevelTarget t;
        t.level = entry["level"].get<int>();
        t.share = entry["target"].get<double>();
        // Optional: a missing or non-text value leaves it empty, which counts as teaching nothing.
        if (entry.contains("teaches") && entry["teaches"].is_string()) t.teaches = entry["teaches"];
        targets.push_back(t);
    }
    return targets;
}

std::optional<LevelTarget> TargetOf(const std::vector<LevelTarget>& targets, int level) {
    // If a level is listed twice, the first entry counts.
    for (const LevelTarget& t : targets)
        if (t.level == level) return t;
    return std::nullopt;
}

LevelGoals LevelGoals::ForLevel(int level, const std::optional<LevelTarget>& target) {
    LevelGoals goals;
    const bool teaches = target && !target->teaches.empty();
    // From level 5 on the straight drag must lose, except where the level brings in a new piece.
    // Without a target nothing is known to be taught, so the rule holds.
    goals.straightLoses = level >= 5 && !teaches;
    if (target) goals.targetShare = target->share;
    return goals;
}

std::vector<std::string> UnavoidableGates(const Solution& s) {
    std::vector<std::string> unavoidable;
    for (const std::string& gate : s.field.hurtingGates) {
        // One class whose route misses the gate is enough to make it avoidable: with classes
        // through {A, B} and {B}, only B is reported.
        const bool avoided = std::any_of(s.classes.begin(), s.classes.end(), [&](const FoundClass& c) {
            return std::find(c.outcome.gates.begin(), c.outcome.gates.end(), gate) == c.outcome.gates.end();
        });
        // With no classes any_of is false for each gate, and all of them would be reported without
        // this test.
        if (!avoided && !s.classes.empty()) unavoidable.push_back(gate);
    }
    return unavoidable;
}

std::vector<std::string> MissedGoals(const Solution& s, const LevelGoals& goals) {
    std::vector<std::string> missed;
    // Margin, robustness and length are read from the best route, so without one they are not
    // judged; the goals further down still are.
    if (!s.hasBest) {
        missed.push_back("no route wins");
    } else {
        const int margin = s.best.outcome.Margin();
        if (margin < goals.minMargin)
            missed.push_back("the best route wins by " + std::to_string(margin) + ", not " +
                             std::to_string(goals.minMargin) + " or more");
        if (s.best.keepsResult.Value() < goals.robustShare)
            missed.push_back("the best route wins in " + Fixed(s.best.keepsResult.Value(), 2) +
                             " of its perturbations, not " + Fixed(goals.robustShare, 2) + " or more");
        const double seconds = s.best.outcome.finishAt;
        if (seconds < goals.minSeconds || seconds > goals.maxSeconds)
            missed.push_back("the level lasts " + Fixed(seconds, 1) + " s with its best route, not " +
                             Fixed(goals.minSeconds, 0) + " to " + Fixed(goals.maxSeconds, 0));
    }
    // A negative hook time on either side leaves the gap unjudged.
    if (s.hasBest && s.best.outcome.enemyHook >= 0 && s.best.outcome.allyHook >= 0) {
        // Positive when the enemy hooks later: 6.5 s against 5.0 s gives 1.5, reported as "after".
        const double gap = s.best.outcome.enemyHook - s.best.outcome.allyHook;
        if (std::fabs(gap) > goals.hookGap)
            missed.push_back("the enemy hooks " + Fixed(std::fabs(gap), 2) + " s " +
                             (gap > 0 ? "after" : "before") + " the best route's hook, not within " +
                             Fixed(goals.hookGap, 2));
    }
    for (const std::string& gate : UnavoidableGates(s))
        missed.push_back("every way goes through " + gate + ", which takes followers away");
    // The full number is asked for here, where Glance lets one less pass.
    if (s.ClassCount() < goals.minClasses)
        missed.push_back(std::to_string(s.ClassCount()) + " outcome classes, not " +
                         std::to_string(goals.minClasses) + " or more");
    // A straight drag that did not finish is not held against the level.
    if (goals.straightLoses && s.straight.finished && s.straight.won)
        missed.push_back("the straight drag wins");
    if (goals.targetShare && std::fabs(s.random.Value() - *goals.targetShare) > goals.tolerance)
        missed.push_back("random drags win " + Fixed(s.random.Value(), 2) + ", not within " +
                         Fixed(goals.tolerance, 2) + " of " + Fixed(*goals.targetShare, 2));
    return missed;
}

std::vector<nlohmann::json> Figures(const Solution& s) {
    // A level with a scene file goes by the file's name without its extension, others by their
    // build index; the name ends each figure's key.
    const std::string n =
        s.level.sceneFile.empty() ? std::to_string(s.level.buildIndex) : s.level.sceneFile.stem().string();
    // The seed range includes both ends: 100 plays from 21001 read "21001-21100".
    auto share = [&](const char* name, const Share& share, uint64_t first) {
        return nlohmann::json{{"figure", std::string(name) + "/" + n},
                              {"value", Rounded(share.Value())},
                              {"unit", "share"},
                              {"low", Rounded(share.Low())},
                              {"high", Rounded(share.High())},
                              {"seeds", std::to_string(first) + "-" +
                                            std::to_string(first + static_cast<uint64_t>(share.plays) - 1)}};
    };
    std::vector<nlohmann::json> figures;
    figures.push_back(share("level.win_share", s.random, s.options.randomFirstSeed));
    // A first seed of 0 means no held-out drags were asked for, so no figure is given for them.
    if (s.options.heldOutFirstSeed > 0)
        figures.push_back(share("level.win_share_held_out", s.heldOut, s.options.heldOutFirstSeed));
    figures.push_back(
        {{"figure", "level.outcome_classes/" + n}, {"value", s.ClassCount()}, {"unit", "classes"}});
    if (s.hasBest) {
        figures.push_back({{"figure", "level.best_margin/" + n},
                           {"value", s.best.outcome.Margin()},
                           {"unit", "followers"}});
        // A robustness share only means something with the size of the perturbations, so the
        // radius goes with it.
        nlohmann::json robust =
            share("level.best_robustness", s.best.keepsResult, s.options.perturbFirstSeed);
        robust["radius"] = s.options.perturbRadius;
        figures.push_back(robust);
        figures.push_back({{"figure", "level.seconds/" + n},
                           {"value", std::round(s.best.outcome.finishAt * 100) / 100},
                           {"unit", "s"}});
    }
    return figures;
}

}  // namespace haul::levels
