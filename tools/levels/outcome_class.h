#pragma once
// What a play of a level comes to, as a designer tells plays apart: the gates the ally leader took, in order,
// and the followers standing on each side when the battle began. Two plays of one class are the same story
// for the player; a level offers as many choices as it has classes.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "tools/levels/level_play.h"

namespace haul::levels {

struct OutcomeClass {
    std::vector<std::string> gates;   // paths of the gates the ally leader took
    std::vector<std::string> labels;  // their numbers as the field shows them
    int ally = 0, enemy = 0;

    static OutcomeClass Of(const Outcome& outcome);
    int Margin() const { return ally - enemy; }
    // A draw goes to the player.
    bool Wins() const { return ally >= enemy; }
    // One line that tells classes apart: "x3 -2 | 11 v 7" with the gates' paths.
    std::string Key() const;
    // "-2 x3: 11 v 7".
    std::string Story() const;
    nlohmann::json ToJson() const;
    static OutcomeClass FromJson(const nlohmann::json& json);
    bool operator==(const OutcomeClass& other) const {
        return gates == other.gates && ally == other.ally && enemy == other.enemy;
    }
    // How a test shows it.
    friend void PrintTo(const OutcomeClass& c, std::ostream* out) { *out << c.Key(); }
};

// A share of plays with its 95% range (Wilson's score interval).
struct Share {
    int hits = 0, plays = 0;

    double Value() const { return plays > 0 ? static_cast<double>(hits) / plays : 0; }
    double Low() const;
    double High() const;
    void Add(bool hit) {
        hits += hit;
        ++plays;
    }
    // {"share", "low", "high", "hits", "plays"}.
    nlohmann::json ToJson() const;
};

}  // namespace haul::levels
