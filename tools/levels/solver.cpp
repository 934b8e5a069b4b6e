/*
 * Looks for routes that win and lose a level by playing it many times, then measures how well the
 * chosen ones stand up to small changes of the finger's way. Search::Run goes through its phases
 * in a fixed order: the field's bounds, the search that sorts played routes into outcome classes,
 * the choice of a win and a loss, then the straight and random drags for comparison. The phases
 * share the class list and its index by key, and write their results straight into the caller's
 * Solution. Random draws come from seeded streams, with the choice's estimates and its final check
 * drawing from separate ones.
 */
#include "tools/levels/solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <numbers>

namespace haul::levels {
namespace {

using Clock = std::chrono::steady_clock;

// The search's perturbations come from a stream of their own, never the checks' seeds.
std::mt19937_64 SearchStream(uint64_t searchSeed, uint64_t purpose, uint64_t index) {
    // The purpose keeps streams under one search seed apart: 1 feeds the search's own moves, 2
    // feeds the estimates, with one index for each perturbation. Both 64-bit numbers go in as two
    // halves so that their high bits count too.
    std::seed_seq seq{static_cast<uint32_t>(searchSeed),  static_cast<uint32_t>(searchSeed >> 32),
                      static_cast<uint32_t>(purpose),     static_cast<uint32_t>(index),
                      static_cast<uint32_t>(index >> 32), 0x51edu};
    return std::mt19937_64(seq);
}

// One run over one level. It holds references to the level, the options and the solution, which
// must outlive it, and Run empties the class list at its end, so an object serves for a single
// Run.
class Search {
public:
    Search(const Level& level, const SolveOptions& options, Solution& solution)
        : _level(level),
          _options(options),
          _solution(solution),
          _random(SearchStream(options.searchSeed, 1, 0)) {}

    void Run() {
        // This has to come first: the grid, the random points, the clamping of moves and the
        // length of a route all read these bounds.
        Phase("field", [&] { _solution.field = FieldOf(_level, _options.play); });
        Phase("search", [&] {
            Seed();
            Climb();
        });
        Phase("best", [&] { ChooseBest(); });
        Phase("lose", [&] { ChooseLose(); });
        Phase("straight", [&] { _solution.straight = PlayOnce(StraightDrag{}); });
        Phase("random", [&] { MeasureRandom(); });
        // A first seed of 0 turns the held-out drags off, and ToJson leaves them out by the same
        // test.
        if (_options.heldOutFirstSeed > 0) Phase("held-out", [&] { MeasureHeldOut(); });
        std::vector<FoundClass> sorted;
        for (FoundClass& c : _classes)
            sorted.push_back(std::move(c));
        // Sorting waits until the last phase is over, because _index and the candidates in Choose
        // refer to classes by their place in _classes. The stable sort leaves classes of equal
        // margin in the order they were found.
        std::stable_sort(sorted.begin(), sorted.end(), [](const FoundClass& a, const FoundClass& b) {
            return a.outcome.Margin() > b.outcome.Margin();
        });
        _solution.classes = std::move(sorted);
    }

private:
    template <class F>
    void Phase(const char* name, F&& work) {
        if (_options.progress) _options.progress(_level.Name() + ": " + name);
        const auto start = Clock::now();
        work();
        // The times are appended in the order the phases ran; a phase that throws adds none.
        _solution.seconds.emplace_back(name, std::chrono::duration<double>(Clock::now() - start).count());
    }

    Outcome PlayOnce(const Hand& hand) {
        // This counts every play of the solve, while _searchPlays counts only those made through
        // Try. Estimates, polishing and checks therefore use up none of the search's budget.
        ++_solution.plays;
        return Play(_level, hand, _options.play);
    }

    bool SearchLeft() const { return _searchPlays < _options.searchPlays; }

    // How far the finger goes: from the rope end through the points onto the leader.
    float Length(const Route& route) const {
        engine::Vec2 at(_solution.field.head.x, _solution.field.head.z);
        float length = 0;
        for (const engine::Vec2& p : route.points) {
            length += glm::length(p - at);
            at = p;
        }
        // The last leg ends on the leader, so a route without points measures the straight
        // distance from the rope end to him.
        return length + glm::length(engine::Vec2(_solution.field.leader.x, _solution.field.leader.z) - at);
    }

    // Plays a route of the search; the index of its class, or -1 when it never hooked.
    int Try(const Route& route) {
        // A play is charged before its outcome is known: drags that never hook use up the budget
        // too, which is what ends the loops in Seed and Climb.
        ++_searchPlays;
        const Outcome outcome = PlayOnce(route);
        if (!outcome.hooked || !outcome.finished) return -1;
        const OutcomeClass c = OutcomeClass::Of(outcome);
        // A new class gets the list's size as its index just before it is appended, which keeps
        // the map and the list in step. For a known key emplace changes nothing and gives back the
        // old index.
        auto [it, added] = _index.emplace(c.Key(), static_cast<int>(_classes.size()));
        if (added) _classes.push_back({c, {}, 0});
        FoundClass& found = _classes[static_cast<size_t>(it->second)];
        ++found.plays;
        // The simplest routes are kept: the fewest points, then the shortest way for the finger.
        const auto simpler = [&](const Route& a, const Route& b) {
            if (a.points.size() != b.points.size()) return a.points.size() < b.points.size();
            return Length(a) < Length(b);
        };
        // Inserting in order keeps the simplest route at the front, where Climb, Choose and ToJson
        // look for it. With routes of 0, 1, 2 and 2 points kept, a longer one-point route goes in
        // third and the last two-point route drops out.
        found.routes.insert(std::upper_bound(found.routes.begin(), found.routes.end(), route, simpler),
                            route);
        if (found.routes.size() > kRoutesKept) found.routes.pop_back();
        return it->second;
    }

    engine::Vec2 RandomPoint() {
        const Field& f = _solution.field;
        std::uniform_real_distribution<float> x(f.left, f.right), z(f.nearZ, f.farZ);
        // x is drawn in a statement of its own because the order in which a call's arguments are
        // evaluated is not fixed; drawing both inside the call could swap them between compilers
        // and change the whole search for a given seed.
        const float px = x(_random);
        return engine::Vec2(px, z(_random));
    }

    // The straight drag, a grid of one-point routes, random routes of two and three points.
    void Seed() {
        const Field& f = _solution.field;
        // The straight drag is played without asking SearchLeft, so even a budget of 0 gets this
        // one play.
        Try(Route{});
        constexpr int kColumns = 6, kRows = 7;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns && SearchLeft(); ++column) {
                // The half steps put each point in the middle of its cell: on a field from -3 to 3
                // the six columns stand at -2.5, -1.5 and so on up to 2.5.
                const float x = f.left + (f.right - f.left) * (static_cast<float>(column) + 0.5f) / kColumns;
                const float z = f.nearZ + (f.farZ - f.nearZ) * (static_cast<float>(row) + 0.5f) / kRows;
                Try(Route{{engine::Vec2(x, z)}});
            }
        // Random routes take at most a third of the budget so that Climb has something left. Of
        // 300 plays, 1 goes to the straight drag, 42 to the grid and 100 here, which leaves 157.
        const int randoms = std::max(0, _options.searchPlays / 3);
        for (int i = 0; i < randoms && SearchLeft(); ++i) {
            Route route;
            const int points = i % 2 == 0 ? 2 : 3;
            for (int k = 0; k < points; ++k)
                route.points.push_back(RandomPoint());
            Try(route);
        }
    }

    // A neighbour of a route: one point moved, a point added or one taken away.
    Route Neighbour(const Route& route) {
        Route next = route;
        std::uniform_int_distribution<int> kind(0, 9);
        const int k = kind(_random);
        // A route without points has nothing to move or remove, so it always gains one. The insert
        // position runs up to the size itself, meaning after the last point. A route that already
        // has four points falls through to a move when k is 0.
        if (next.points.empty() || (k == 0 && next.points.size() < 4)) {
            std::uniform_int_distribution<size_t> at(0, next.points.size());
            next.points.insert(next.points.begin() + static_cast<std::ptrdiff_t>(at(_random)), RandomPoint());
        } else if (k == 1 && !next.points.empty()) {
            std::uniform_int_distribution<size_t> at(0, next.points.size() - 1);
            next.points.erase(next.points.begin() + static_cast<std::ptrdiff_t>(at(_random)));
        } else {
            std::uniform_int_distribution<size_t> at(0, next.points.size() - 1);
            // Draws below 6 take wide steps and the rest fine ones. For a route of one to three
            // points that is four chances in ten for each, with one in ten for adding a point and
            // one in ten for removing one.
            std::normal_distribution<float> step(0, k < 6 ? 1.5f : 0.6f);
            engine::Vec2& p = next.points[at(_random)];
            p += engine::Vec2(step(_random), step(_random));
            const Field& f = _solution.field;
            // A normal step has no upper limit, so the moved point is brought back to the field's
            // edge when it leaves it.
            p.x = std::clamp(p.x, f.left, f.right);
            p.y = std::clamp(p.y, f.nearZ, f.farZ);
        }
        return next;
    }

    // From the route of each class, the biggest margins first, towards bigger margins: a move is kept when it
    // ends in a class with a bigger margin. New classes join the climb; once every class has climbed, random
    // starts spend what is left of the search.
    void Climb() {
        std::vector<bool> climbed;
        while (SearchLeft()) {
            // The unclimbed class with the biggest margin.
            int from = -1;
            // Try may have added classes since the last pass; their flags start as false, which is
            // how they join the climb.
            climbed.resize(_classes.size(), false);
            for (size_t i = 0; i < _classes.size(); ++i)
                if (!climbed[i] && (from < 0 || _classes[i].outcome.Margin() >
                                                    _classes[static_cast<size_t>(from)].outcome.Margin()))
                    from = static_cast<int>(i);
            if (from < 0) {
                // Every class climbed: a new random start, which may find a class of its own.
                Route route;
                std::uniform_int_distribution<int> points(1, 4);
                for (int k = points(_random); k > 0; --k)
                    route.points.push_back(RandomPoint());
                // If this start ends in a new class, the next pass finds it unclimbed and climbs
                // from it; otherwise another random start follows.
                Try(route);
                continue;
            }
            climbed[static_cast<size_t>(from)] = true;
            // The route is copied because Try can grow _classes and reorder a class's routes,
            // either of which would spoil a reference held across the steps.
            Route at = _classes[static_cast<size_t>(from)].routes.front();
            int margin = _classes[static_cast<size_t>(from)].outcome.Margin();
            for (int step = 0; step < kClimbSteps && SearchLeft(); ++step) {
                const Route next = Neighbour(at);
                const int c = Try(next);
                // Only a strictly bigger margin moves the climb on, so a neighbour in the same
                // class is recorded by Try but not followed. From a margin of 2, a step to 3 is
                // taken and the next has to reach more than 3. The test for -1 must come first, as
                // that is no index.
                if (c >= 0 && _classes[static_cast<size_t>(c)].outcome.Margin() > margin) {
                    at = next;
                    margin = _classes[static_cast<size_t>(c)].outcome.Margin();
                }
            }
        }
    }

    // The share of perturbations of `route` (`count` of them, from `stream`) whose result is `win`; also the
    // share that stays in class `keep` when asked.
    Share Robustness(const Route& route, bool win, int count, bool checkSeeds,
                     const OutcomeClass* keep = nullptr, Share* kept = nullptr) {
        Share share;
        for (int i = 0; i < count; ++i) {
            // Perturbation i draws from the same stream whichever route is being judged, so two
            // routes' estimates are compared on the same draws. The check's seeds are plain
            // numbers counted up from perturbFirstSeed.
            std::mt19937_64 stream =
                checkSeeds ? std::mt19937_64(_options.perturbFirstSeed + static_cast<uint64_t>(i))
                           : SearchStream(_options.searchSeed, 2, static_cast<uint64_t>(i));
            const Outcome o = PlayOnce(Perturb(route, stream, _options.perturbRadius));
            const bool played = o.hooked && o.finished;
            // A play that never hooks or never finishes counts against the route even when a loss
            // is wanted: a lose route has to lose by a played-out level.
            share.Add(played && o.won == win);
            if (keep && kept) kept->Add(played && OutcomeClass::Of(o) == *keep);
        }
        return share;
    }

    // A route moved a little, point by point, towards more perturbations keeping its result: a move is kept
    // when it stays in the class and keeps more of the search's perturbations. Returns the estimate reached.
    double Polish(Route& route, const OutcomeClass& keep, bool win, double estimate) {
        std::normal_distribution<float> step(0, kPolishStep);
        // The guard for an empty route keeps size() - 1 from wrapping round to a huge number; the
        // loop below then does not run at all.
        std::uniform_int_distribution<size_t> which(0, route.points.empty() ? 0 : route.points.size() - 1);
        for (int i = 0; i < kPolishSteps && !route.points.empty() && estimate < _options.robustShare; ++i) {
            Route next = route;
            next.points[which(_random)] += engine::Vec2(step(_random), step(_random));
            // One play of the moved route comes first, since a move that leaves the class is
            // dropped without paying for a whole estimate. With 20 plays an estimate, ten steps
            // cost at most 210 plays.
            const Outcome o = PlayOnce(next);
            if (!o.hooked || !o.finished || !(OutcomeClass::Of(o) == keep)) continue;
            const double e = Robustness(next, win, _options.estimatePlays, false).Value();
            if (e > estimate) {
                route = next;
                estimate = e;
            }
        }
        return estimate;
    }

    // Among classes of the wanted result, in order of preference, the first with a route that keeps its result
    // in the wanted share of the search's perturbations, the simplest such route (a class's simplest route,
    // then that route polished, then its other routes); else the route that came closest. Then the check, on
    // perturbations the search never saw.
    bool Choose(bool win, CheckedRoute& chosen) {
        std::vector<int> candidates;
        for (size_t i = 0; i < _classes.size(); ++i)
            if (_classes[i].outcome.Wins() == win) candidates.push_back(static_cast<int>(i));
        if (candidates.empty()) return false;
        // Wins are ordered from the biggest margin down and losses from the smallest up. Between
        // equal margins, the class that more of the search's plays ended in goes first.
        std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
            const FoundClass &ca = _classes[static_cast<size_t>(a)], &cb = _classes[static_cast<size_t>(b)];
            if (ca.outcome.Margin() != cb.outcome.Margin())
                return win ? ca.outcome.Margin() > cb.outcome.Margin()
                           : ca.outcome.Margin() < cb.outcome.Margin();
            return ca.plays > cb.plays;
        });
        // Starting below 0 lets the first route considered be kept even when none of its
        // perturbations held the result, so bestRoute comes from a real candidate.
        double bestEstimate = -1;
        Route bestRoute;
        auto consider = [&](const Route& route, double estimate) {
            if (estimate > bestEstimate) {
                bestEstimate = estimate;
                bestRoute = route;
            }
            return estimate >= _options.robustShare;
        };
        int tried = 0;
        bool found = false;
        for (int c : candidates) {
            if (found || tried++ >= kCandidateClasses) break;
            const FoundClass cls = _classes[static_cast<size_t>(c)];
            for (size_t r = 0; r < cls.routes.size() && r < kCandidateRoutes && !found; ++r) {
                const double estimate = Robustness(cls.routes[r], win, _options.estimatePlays, false).Value();
                found = consider(cls.routes[r], estimate);
                // Only the class's simplest route is polished; its other routes are judged as they
                // were found.
                if (found || r > 0) continue;
                Route polished = cls.routes[r];
                // Polish changes the route in place, and consider takes it by reference, so it
                // sees the polished points whichever argument is evaluated first.
                found = consider(polished, Polish(polished, cls.outcome, win, estimate));
            }
        }
        chosen.route = bestRoute;
        chosen.estimate = bestEstimate;
        // The chosen route is played once more for an outcome of its own, since the search kept
        // only routes and classes. This outcome's recorded events are what the route scripts are
        // written from.
        chosen.outcome = PlayOnce(bestRoute);
        const OutcomeClass mine = OutcomeClass::Of(chosen.outcome);
        chosen.keepsResult =
            Robustness(bestRoute, win, _options.perturbations, true, &mine, &chosen.keepsClass);
        // True means that a class with the wanted result exists, not that its route reached
        // robustShare; the estimate and keepsResult tell how well it holds.
        return true;
    }

    void ChooseBest() { _solution.hasBest = Choose(true, _solution.best); }
    void ChooseLose() { _solution.hasLose = Choose(false, _solution.lose); }

    void MeasureRandom() {
        std::map<std::string, size_t> seen;
        for (int i = 0; i < _options.randomDrags; ++i) {
            const uint64_t seed = _options.randomFirstSeed + static_cast<uint64_t>(i);
            const Outcome o = PlayOnce(RandomDrag{seed});
            // A drag that comes to no result counts as one that did not win, so the share is out
            // of every drag played.
            _solution.random.Add(o.finished && o.won);
            if (!o.finished) continue;
            const OutcomeClass c = OutcomeClass::Of(o);
            // Only classes that neither the search nor an earlier drag reached are listed, each
            // with the first seed that showed it. This relies on the search being over, with its
            // index complete.
            if (_index.count(c.Key()) || seen.count(c.Key())) continue;
            seen.emplace(c.Key(), _solution.randomOnly.size());
            _solution.randomOnly.emplace_back(c, seed);
        }
    }

    // The same number of drags as in MeasureRandom, from another first seed. Only the share of
    // wins is taken; new classes met here are not recorded.
    void MeasureHeldOut() {
        for (int i = 0; i < _options.randomDrags; ++i) {
            const Outcome o = PlayOnce(RandomDrag{_options.heldOutFirstSeed + static_cast<uint64_t>(i)});
            _solution.heldOut.Add(o.finished && o.won);
        }
    }

    static constexpr size_t kRoutesKept = 4;
    static constexpr int kClimbSteps = 14;
    static constexpr int kCandidateClasses = 6;
    static constexpr size_t kCandidateRoutes = 3;
    static constexpr int kPolishSteps = 10;
    // The standard deviation of a polishing move along each axis, in world units, a little finer
    // than the fine step in Neighbour.
    static constexpr float kPolishStep = 0.5f;

    const Level& _level;
    const SolveOptions& _options;
    Solution& _solution;
    std::mt19937_64 _random;
    std::vector<FoundClass> _classes;
    // From a class's key to its place in _classes; places stay valid because classes are only
    // appended until Run moves them out.
    std::map<std::string, int> _index;
    int _searchPlays = 0;
};

nlohmann::json OutcomeJson(const Outcome& o) {
    nlohmann::json j = OutcomeClass::Of(o).ToJson();
    j["hooked"] = o.hooked;
    j["won"] = o.finished && o.won;
    auto seconds = [](double s) {
        // A negative time is written as null rather than as a number, and others are rounded to
        // hundredths: 12.346 becomes 12.35.
        return s < 0 ? nlohmann::json(nullptr) : nlohmann::json(std::round(s * 100) / 100);
    };
    j["ally_hook"] = seconds(o.allyHook);
    j["enemy_hook"] = seconds(o.enemyHook);
    j["battle"] = seconds(o.battleAt);
    j["finish"] = seconds(o.finishAt);
    return j;
}

}  // namespace

// Each point moves on its own to a place within radius of where it was. A route without points
// comes back unchanged, so the straight drag's perturbations are all the same drag.
Route Perturb(const Route& route, std::mt19937_64& random, float radius) {
    std::uniform_real_distribution<float> unit(0, 1);
    Route moved = route;
    for (engine::Vec2& p : moved.points) {
        const float angle = 2 * std::numbers::pi_v<float> * unit(random);
        // The square root spreads the places evenly over the disc's area; without it they would
        // crowd round the centre. A draw of 0.25 gives half the radius, and the inner half of the
        // radius indeed holds a quarter of the area.
        const float r = radius * std::sqrt(unit(random));
        p += engine::Vec2(std::cos(angle), std::sin(angle)) * r;
    }
    return moved;
}

nlohmann::json CheckedRoute::ToJson() const {
    return {{"route", route.ToJson()},
            {"outcome", OutcomeJson(outcome)},
            {"estimate", std::round(estimate * 1000) / 1000},
            {"keeps_result", keepsResult.ToJson()},
            {"keeps_class", keepsClass.ToJson()}};
}

nlohmann::json Solution::ToJson() const {
    nlohmann::json j;
    j["level"] =
        level.sceneFile.empty() ? nlohmann::json(level.buildIndex) : nlohmann::json(level.sceneFile.string());
    nlohmann::json classList = nlohmann::json::array();
    for (const FoundClass& c : classes) {
        nlohmann::json entry = c.outcome.ToJson();
        entry["plays"] = c.plays;
        // There is a front route for each class here, because Try stores the route it played right
        // after adding the class.
        entry["route"] = c.routes.front().ToJson();
        classList.push_back(entry);
    }
    // Classes met only by random drags follow the sorted ones in the order they turned up, and
    // carry the seed that replays them in place of a play count and a route.
    for (const auto& [c, seed] : randomOnly) {
        nlohmann::json entry = c.ToJson();
        entry["random_seed"] = seed;
        classList.push_back(entry);
    }
    j["outcome_classes"] = ClassCount();
    j["classes"] = classList;
    j["top_margin"] = TopMargin();
    j["best"] = hasBest ? best.ToJson() : nlohmann::json(nullptr);
    j["best_margin"] = hasBest ? nlohmann::json(best.outcome.Margin()) : nlohmann::json(nullptr);
    j["lose"] = hasLose ? lose.ToJson() : nlohmann::json(nullptr);
    j["straight"] = OutcomeJson(straight);
    nlohmann::json r = random.ToJson();
    r["first_seed"] = options.randomFirstSeed;
    j["random"] = r;
    if (options.heldOutFirstSeed > 0) {
        nlohmann::json h = heldOut.ToJson();
        h["first_seed"] = options.heldOutFirstSeed;
        j["held_out"] = h;
    }
    j["perturbations"] = {{"count", options.perturbations},
                          {"first_seed", options.perturbFirstSeed},
                          {"radius", options.perturbRadius}};
    j["plays"] = plays;
    nlohmann::json times = nlohmann::json::object();
    double total = 0;
    for (const auto& [phase, s] : seconds) {
        times[phase] = std::round(s * 100) / 100;
        // The total adds the unrounded times, so it can differ from the sum of the written ones:
        // three phases of 0.004 s each read 0 while the total reads 0.01.
        total += s;
    }
    times["total"] = std::round(total * 100) / 100;
    j["seconds"] = times;
    return j;
}

Solution Solve(const Level& level, const SolveOptions& options) {
    Solution solution;
    // The solution keeps its own copies of the level and the options, so it can be written out
    // after the caller's are gone.
    solution.level = level;
    solution.options = options;
    Search(level, options, solution).Run();
    return solution;
}

}  // namespace haul::levels
