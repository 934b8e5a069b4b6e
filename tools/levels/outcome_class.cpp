/*
 * Reduces plays to classes that can be compared, named and stored as JSON, and works out how far a
 * share of plays can be relied on. An Outcome becomes a class by copying its gates, labels and
 * counts; margin, result and story are derived from those when needed. Shares keep whole counts
 * and compute their range on request, rounding only for output.
 */
#include "tools/levels/outcome_class.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace haul::levels {
namespace {

// z of the normal distribution's 97.5th percentile.
constexpr double kZ95 = 1.959963984540054;

double Rounded(double value) {
    return std::round(value * 1000.0) / 1000.0;
}

// Wilson's interval: the centre and half-width.
void Wilson(int hits, int plays, double& centre, double& half) {
    // Needs at least one play, since z2 is divided by n; Low and High answer for zero plays
    // themselves.
    const double n = plays, p = n > 0 ? hits / n : 0, z2 = kZ95 * kZ95;
    const double d = 1 + z2 / n;
    // For 9 hits in 10 plays the centre is 0.789 and the half-width 0.193, a range of 0.596 to
    // 0.982. The centre is drawn from 0.9 towards one half.
    centre = (p + z2 / (2 * n)) / d;
    half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / d;
}

}  // namespace

OutcomeClass OutcomeClass::Of(const Outcome& outcome) {
    return {outcome.allyGates, outcome.allyLabels, outcome.ally, outcome.enemy};
}

// Gates A and B with 11 against 7 give "A > B > 11 v 7". Labels are left out, as in operator==, so
// keep the two in step.
std::string OutcomeClass::Key() const {
    std::string key;
    for (const std::string& gate : gates)
        key += gate + " > ";
    return key + std::to_string(ally) + " v " + std::to_string(enemy);
}

// Uses labels, not paths, so different classes can share a story. Without labels it reads "no
// gate: 5 v 7".
std::string OutcomeClass::Story() const {
    std::string story;
    for (const std::string& label : labels)
        story += (story.empty() ? "" : " ") + label;
    if (story.empty()) story = "no gate";
    return story + ": " + std::to_string(ally) + " v " + std::to_string(enemy);
}

nlohmann::json OutcomeClass::ToJson() const {
    return {{"gates", gates},  {"labels", labels},   {"ally", ally},
            {"enemy", enemy},  {"margin", Margin()}, {"result", Wins() ? "win" : "lose"},
            {"story", Story()}};
}

// Margin, result and story are ignored if present, being derived again from the counts. Keys are
// checked with contains() first because [] on a const object must not be given a missing key.
OutcomeClass OutcomeClass::FromJson(const nlohmann::json& json) {
    if (!json.is_object() || !json.contains("gates") || !json["gates"].is_array() || !json.contains("ally") ||
        !json["ally"].is_number_integer() || !json.contains("enemy") || !json["enemy"].is_number_integer())
        throw std::invalid_argument("an outcome class is {\"gates\": [...], \"ally\": N, \"enemy\": N}");
    OutcomeClass c;
    for (const nlohmann::json& gate : json["gates"]) {
        if (!gate.is_string()) throw std::invalid_argument("a class's gates are their paths, strings");
        c.gates.push_back(gate.get<std::string>());
    }
    // Labels are optional; one that is not a string becomes empty, so the later ones keep their
    // places.
    if (json.contains("labels") && json["labels"].is_array())
        for (const nlohmann::json& label : json["labels"])
            c.labels.push_back(label.is_string() ? label.get<std::string>() : "");
    c.ally = json["ally"].get<int>();
    c.enemy = json["enemy"].get<int>();
    return c;
}

double Share::Low() const {
    if (plays == 0) return 0;
    double centre, half;
    Wilson(hits, plays, centre, half);
    // The range holds the share itself (rounding would put the bound of an all-or-nothing share beside it).
    return std::clamp(centre - half, 0.0, Value());
}

double Share::High() const {
    // With no plays nothing is known, so the range is the full 0 to 1.
    if (plays == 0) return 1;
    double centre, half;
    Wilson(hits, plays, centre, half);
    return std::clamp(centre + half, Value(), 1.0);
}

nlohmann::json Share::ToJson() const {
    return {{"share", Rounded(Value())},
            {"low", Rounded(Low())},
            {"high", Rounded(High())},
            {"hits", hits},
            {"plays", plays}};
}

}  // namespace haul::levels
