#pragma once
// The route solver: what a level offers a player, found by playing it.
//
// It searches drag routes through the ally half (the straight drag, a grid of one-point routes, random routes
// of two and three points, then a local search from each class's route towards a better margin), plays each,
// and sorts the plays into outcome classes. Then it picks the level's best route: the class with the biggest
// margin whose route stays a win when a finger draws it a little off (estimated on the search's own
// perturbations), and its worst plausible one: the class with the smallest margin whose route stays a loss
// likewise. Both are then checked on perturbations the search never saw (seeds given, or 1..N), and measured
// beside the autopilot's straight drag and its random drags (seeds given, or 1..N), which the search never
// sees either. Everything is deterministic: the same level and options give the same answer.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "tools/levels/level_play.h"
#include "tools/levels/outcome_class.h"
#include "tools/levels/route.h"

namespace haul::levels {

struct SolveOptions {
    // The autopilot's random drags measured: seeds randomFirstSeed, randomFirstSeed + 1, ...
    int randomDrags = 100;
    uint64_t randomFirstSeed = 1;
    // As many again from this seed on, reported beside them and used for nothing else (0: none).
    uint64_t heldOutFirstSeed = 0;
    // The check of the chosen routes: perturbations perturbFirstSeed, ... of their points by up to
    // perturbRadius world units each.
    int perturbations = 100;
    uint64_t perturbFirstSeed = 1;
    float perturbRadius = 0.75f;
    // The search's own draws (its random routes, its moves, its robustness estimates).
    uint64_t searchSeed = 1;
    // Plays the search may spend before the checks, and perturbations a candidate's robustness is estimated on.
    int searchPlays = 600;
    int estimatePlays = 24;
    // The share of perturbations a chosen route has to keep its result in.
    double robustShare = 0.9;
    PlayOptions play;
    // Told what the solver is doing, a line at a time (progress on a terminal).
    std::function<void(const std::string&)> progress;
};

// Moves every point of the route by a random offset of at most `radius`, evenly spread over the disc.
Route Perturb(const Route& route, std::mt19937_64& random, float radius);

struct FoundClass {
    OutcomeClass outcome;
    std::vector<Route> routes;  // the simplest routes found in it, the simplest first (a few at most)
    int plays = 0;              // search plays that ended in it
};

// A chosen route, played to the finish, and how it fares under perturbation.
struct CheckedRoute {
    Route route;
    Outcome outcome;
    double estimate = 0;  // the search's estimate of keepsResult
    Share keepsResult;    // checked perturbations that win as it does (or lose as it does)
    Share keepsClass;     // checked perturbations that end in its class

    nlohmann::json ToJson() const;
};

struct Solution {
    Level level;
    Field field;
    std::vector<FoundClass> classes;  // by margin, the biggest first
    bool hasBest = false, hasLose = false;
    CheckedRoute best, lose;
    Outcome straight;
    Share random;   // random drags that win
    Share heldOut;  // ... of the held-out seeds
    // Random drags' classes that the search did not find, with the first seed that ended in each.
    std::vector<std::pair<OutcomeClass, uint64_t>> randomOnly;
    int plays = 0;
    std::vector<std::pair<std::string, double>> seconds;  // wall time by phase
    SolveOptions options;

    // The biggest margin among the classes found (the best route's may be smaller, if that one is fragile).
    int TopMargin() const { return classes.empty() ? 0 : classes.front().outcome.Margin(); }
    int ClassCount() const { return static_cast<int>(classes.size() + randomOnly.size()); }
    nlohmann::json ToJson() const;
};

// Throws as Play does.
Solution Solve(const Level& level, const SolveOptions& options = {});

}  // namespace haul::levels
