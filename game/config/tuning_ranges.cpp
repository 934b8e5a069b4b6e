/*
 * Turns tuning values that leave their ranges into readable lines. Check compares one value with
 * its range and appends to the caller's list, and the functions below feed it their fields.
 * LevelTuningProblems runs the whole-record check and filters the resulting lines by field name,
 * so it relies on how Check words them.
 */
#include "game/config/tuning_ranges.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace haul::game {
namespace {

// Stream formatting keeps six significant digits at most and drops trailing zeros, so 0.98 reads
// "0.98", not "0.980000".
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

void Check(std::vector<std::string>& problems, const char* field, double value, double low, double high,
           bool lowOpen = false) {
    // The comparisons are negated so that NaN, which fails every comparison, counts as below the
    // range.
    const bool below = lowOpen ? !(value > low) : !(value >= low);
    // The finite test matters where high is infinite: an infinite value would pass "value <= high"
    // there.
    if (!below && value <= high && std::isfinite(value)) return;
    std::string range = std::isinf(high) ? (lowOpen ? "above " : "at least ") + Number(low)
                                         : Number(low) + " to " + Number(high);
    // The line must start with the field's name and a space. LevelTuningProblems cuts
    // "KillDistance is -1, outside its range (at least 0)" at its first space to get the key.
    problems.push_back(std::string(field) + " is " + Number(value) + ", outside its range (" + range + ")");
}

}  // namespace

std::vector<std::string> TuningProblems(const GeneralConfigs& t) {
    constexpr double kAny = std::numeric_limits<double>::infinity();
    std::vector<std::string> problems;
    Check(problems, "ResetRopeSpeed", t.ResetRopeSpeed, 0, kAny);
    Check(problems, "RopeHeadSpeed", t.RopeHeadSpeed, 0, kAny);
    Check(problems, "ElongationSpeed", t.ElongationSpeed, 0, kAny);
    Check(problems, "PullRopeSpeed", t.PullRopeSpeed, 0, kAny);
    Check(problems, "ElongationSrain", t.ElongationSrain, 0.98, 1.3);
    Check(problems, "ShorteningSpeed", t.ShorteningSpeed, 0, kAny);
    Check(problems, "ShorteningSrain", t.ShorteningSrain, 0.98, 1.3);
    Check(problems, "BotRopeMoveTime", t.BotRopeMoveTime, 0, kAny);
    // The followers' spacing divides their catch-up speed.
    Check(problems, "SecondCharactersOffset", t.SecondCharactersOffset, 0, kAny, true);
    Check(problems, "InstantiateScaleTime", t.InstantiateScaleTime, 0, kAny);
    // The battle's runners move at a speed proportional to it: at 0 they never meet.
    Check(problems, "BotRunSeedFinal", t.BotRunSeedFinal, 0, kAny, true);
    Check(problems, "KillDistance", t.KillDistance, 0, kAny);
    Check(problems, "NewPositionCount", t.NewPositionCount, 0, kAny);
    return problems;
}

std::vector<std::string> StartCharactersProblems(int startCharacters) {
    std::vector<std::string> problems;
    // With no upper bound, only a negative count is reported.
    Check(problems, "StartCharacters", startCharacters, 0, std::numeric_limits<double>::infinity());
    return problems;
}

std::vector<std::string> LevelTuningProblems(const Configs& configs) {
    std::vector<std::string> problems;
    for (const std::string& name : configs.UnknownTuning())
        problems.push_back("Tuning names \"" + name + "\", which is no value of the tuning record");
    // Only the values the level sets: the shared record's own are the asset's problems.
    for (const std::string& p : TuningProblems(configs.LevelTuning()))
        if (configs.Tuning.count(p.substr(0, p.find(' ')))) problems.push_back("Tuning: " + p);
    return problems;
}

}  // namespace haul::game
