/*
 * Turns a recipe into a level that meets its goals, by trying random layouts until one holds up.
 * Recipe::FromJson checks the recipe, LayOut draws one candidate from it, and Generate writes each
 * candidate's scene to a scratch file and has Solve play it in three stages of growing cost. A
 * candidate goes on to the next stage only while its list of missed goals is empty, and the first
 * to pass all three ends the search. Within a layout the order is fixed: start characters, trap,
 * pieces, then the check of the straight way. All draws come from one random stream, so changing
 * their number or order changes the level a seed gives.
 */
#include "tools/levels/generator.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/engine/files/file_reader.h"
#include "tools/levels/pieces.h"

namespace haul::levels {
namespace {

namespace fs = std::filesystem;

// The texts thrown here carry no file name; FromJson catches them and puts it in front.
engine::Vec2 ReadPoint(const nlohmann::json& v, const std::string& what) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw std::invalid_argument("\"" + what + "\" is [x, z]");
    return {v[0].get<float>(), v[1].get<float>()};
}

// Where a side's pieces may stand: its half of the field between its leader and its rope's end, kept off the
// rails, the divider and both ends.
Area AreaOf(const LevelLayout& layout, bool ally) {
    const engine::Vec2 leader = ally ? layout.allyLeader : layout.enemyLeader;
    const engine::Vec2 end = ally ? layout.AllyHead() : layout.enemyAnchor;
    Area area;
    area.left = ally ? -7.6f : 0.4f;
    area.right = ally ? -0.4f : 7.6f;
    // The margins go by z and not by who stands there: a leader at z 0 and a rope end at z 20
    // leave 3 to 18, and so do the two swapped.
    area.nearZ = std::min(leader.y, end.y) + 3;
    area.farZ = std::max(leader.y, end.y) - 2;
    return area;
}

// Places `count` pieces of the entry's kind (at `at`, when given); false, with `why`, when one finds no room.
bool PlaceEntry(const nlohmann::json& entry, int count, LevelLayout& layout, std::mt19937_64& random,
                std::string& why, std::optional<engine::Vec2> at = std::nullopt) {
    // Mistakes in the entry throw, as no other draw would mend them; a lack of room only returns
    // false, since the next attempt may find some. On false the pieces placed so far stay in the
    // layout, which LayOut then gives up as a whole.
    const std::string kindName = entry.value("kind", "");
    const PieceKind* kind = FindPieceKind(kindName);
    if (!kind) throw std::invalid_argument("no piece of the kind '" + kindName + "'");
    const std::string side = entry.value("side", "ally");
    if (side != "ally" && side != "enemy") throw std::invalid_argument("\"side\" is \"ally\" or \"enemy\"");
    const bool ally = side == "ally";
    for (int i = 0; i < count; ++i) {
        // Built anew for each piece, when the layout already holds the ones placed before it. A
        // count of 0 skips the loop and succeeds.
        const PieceRequest request{entry, layout, AreaOf(layout, ally), ally, random, at};
        std::optional<PlacedPiece> piece = kind->place(request);
        if (!piece) {
            why = "no room for a " + kindName;
            return false;
        }
        // The kind and side are filled in here, after place returns; BlocksTheStraightWay reads
        // both later.
        piece->kind = kindName;
        piece->ally = ally;
        layout.pieces.push_back(std::move(*piece));
    }
    return true;
}

// The trap first, where it has to go: a hurting gate on the straight way, or a helping gate with a hurting one
// right behind it (where the leader goes next, a few units on towards his rope's anchor).
bool PlaceTrap(const nlohmann::json& trap, LevelLayout& layout, std::mt19937_64& random, std::string& why) {
    if (trap.is_null()) return true;
    const std::string kind = trap.value("kind", "");
    if (!trap.contains("gate") || !trap["gate"].is_object())
        throw std::invalid_argument("a trap has its \"gate\": {\"type\": ..., \"value\": ...}");
    // A copy, as the recipe serves all attempts and must stay as it was read. Setting the kind
    // lets PlaceEntry treat it like an entry of the pieces list.
    nlohmann::json gate = trap["gate"];
    gate["kind"] = "gate";
    if (kind == "straight") {
        gate["on_line"] = true;
        return PlaceEntry(gate, 1, layout, random, why);
    }
    if (kind != "bait")
        throw std::invalid_argument("a trap's kind is \"straight\" or \"bait\", not '" + kind + "'");
    if (!trap.contains("bait") || !trap["bait"].is_object())
        throw std::invalid_argument("a bait trap has its \"bait\": {\"type\": ..., \"value\": ...}");
    nlohmann::json bait = trap["bait"];
    bait["kind"] = "gate";
    // The bait has to be placed before the hurting gate, whose place is worked out from it.
    if (!PlaceEntry(bait, 1, layout, random, why)) return false;
    // PlaceEntry appends, so after a success the last piece is the bait.
    const engine::Vec2 lure = layout.pieces.back().at;
    // The sign of the way from the leader to his anchor along z, so that "behind" works for a
    // field laid out in either direction.
    const float ahead = layout.allyAnchor.y > layout.allyLeader.y ? 1.0f : -1.0f;
    std::uniform_real_distribution<float> gap(2.5f, 3.2f), off(-0.4f, 0.4f);
    // With the bait at (-3, 10) and the anchor at a greater z, the gate lands between x -3.4 and
    // -2.6, and between z 12.5 and 13.2.
    const engine::Vec2 behind(lure.x + off(random), lure.y + ahead * gap(random));
    if (PlaceEntry(gate, 1, layout, random, why, behind)) return true;
    // Replaces the reason PlaceEntry gave, which would not tell that the bait itself had found
    // room.
    why = "no room behind the bait";
    return false;
}

// The player's straight drag from his rope's end to his leader has to be free, as the field shows it at the
// start: an obstacle in its way would make the simplest drag a fight with the field rather than a choice.
// The name of the first obstacle in the way, or empty.
std::string BlocksTheStraightWay(const LevelLayout& layout) {
    // Only obstacles on the player's side count. Other groups may stand on the line, as a straight
    // trap's gate is meant to.
    for (const PlacedPiece& p : layout.pieces)
        if (p.ally && p.group == "Obstacles" &&
            DistanceToBox(layout.AllyHead(), layout.allyLeader, p.body) < kStraightWayClearance)
            return p.object.value("name", p.kind);
    return {};
}

// What a first look tells for sure: the straight drag's result, too few classes (those found are there), a win
// share far off its target.
std::vector<std::string> Glance(const Solution& s, const LevelGoals& goals, double slack) {
    // Looser than MissedGoals on purpose: few plays can miss a class or misjudge a share, and a
    // candidate dropped here gets no second look.
    std::vector<std::string> missed;
    if (!s.hasBest) missed.push_back("no route wins");
    if (goals.straightLoses && s.straight.finished && s.straight.won)
        missed.push_back("the straight drag wins");
    // One class short is let through, as a longer search may still find it: with a goal of 3, 2
    // pass and 1 does not.
    if (s.ClassCount() < goals.minClasses - 1)
        missed.push_back(std::to_string(s.ClassCount()) + " outcome classes at a first look");
    // With a target of 0.6, a tolerance of 0.1 and a slack of 0.2, shares from 0.3 to 0.9 go on.
    if (goals.targetShare && std::fabs(s.random.Value() - *goals.targetShare) > goals.tolerance + slack)
        missed.push_back("random drags win " + std::to_string(s.random.Value()).substr(0, 4) +
                         " at a first look");
    return missed;
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    // A file that could not be opened leaves the stream failed as well, so this throws for that
    // too.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

GenerateOptions::GenerateOptions() {
    // Each stage on seeds of its own: a stage that picks a candidate by its seeds would flatter it on the same
    // seeds at the next (the first look's lucky drags counted again), so no stage sees another's.
    glance.randomDrags = 30;
    // Drags take consecutive seeds, so the stages use 20001 to 20030, 21001 to 21100 and 22001 to
    // 22400. Raising a count must not carry a stage into the next one's block.
    glance.randomFirstSeed = 20001;
    // Glance does not look at how well the best route holds up, so no plays are spent on it.
    glance.perturbations = 0;
    glance.searchPlays = 60;
    glance.estimatePlays = 0;
    screen.randomDrags = 100;
    screen.randomFirstSeed = 21001;
    screen.perturbations = 40;
    screen.perturbFirstSeed = 30001;
    screen.searchPlays = 300;
    screen.estimatePlays = 16;
    // Settings not named below follow the screening, so a change to one of those reaches both
    // stages.
    confirm = screen;
    confirm.randomDrags = 400;
    confirm.randomFirstSeed = 22001;
    confirm.perturbations = 100;
    confirm.perturbFirstSeed = 31001;
    confirm.searchPlays = 600;
    confirm.estimatePlays = 24;
}

Recipe Recipe::Read(const fs::path& file) {
    // The last argument turns parse exceptions off; bad JSON comes back as a discarded value, and
    // the error can name the file.
    const nlohmann::json json =
        nlohmann::json::parse(engine::ReadFileOfKind(file, engine::FileKind::Asset), nullptr, false);
    if (json.is_discarded()) throw std::runtime_error(file.string() + ": not JSON");
    return FromJson(json, file.string());
}

Recipe Recipe::FromJson(const nlohmann::json& json, const std::string& file) {
    try {
        if (!json.is_object()) throw std::invalid_argument("a recipe is an object");
        Recipe r;
        if (!json.contains("level") || !json["level"].is_number_integer() || json["level"].get<int>() < 1)
            throw std::invalid_argument("\"level\" is the level's number, 1 or more");
        r.level = json["level"].get<int>();
        r.teaches = json.value("teaches", "");
        // The empty string is in the list so that a recipe that teaches nothing passes the check.
        static const char* kTaught[] = {"", "divide", "mover", "pair", "enemy", "anchor"};
        if (std::find(std::begin(kTaught), std::end(kTaught), r.teaches) == std::end(kTaught))
            throw std::invalid_argument("\"teaches\" is divide, mover, pair, enemy or anchor, not '" +
                                        r.teaches + "'");
        // Left unset when absent, which lets Generate fall back on the targets file. Of a range
        // only the low end is used.
        if (json.contains("target")) r.target = Spread::Read(json, "target", {}).low;
        r.tolerance = Spread::Read(json, "tolerance", {0.1, 0.1}).low;
        // Kept as JSON and not as a number, because LayOut draws from it afresh for each attempt.
        r.startCharacters = json.value("start_characters", nlohmann::json(5));
        // The result is dropped; the call is there to check the value while the recipe is being
        // read.
        Spread::Read(json, "start_characters", {5, 5});
        if (json.contains("layout")) {
            const nlohmann::json& l = json["layout"];
            if (!l.is_object()) throw std::invalid_argument("\"layout\" is an object");
            if (l.contains("ally_leader")) r.base.allyLeader = ReadPoint(l["ally_leader"], "ally_leader");
            if (l.contains("ally_anchor")) r.base.allyAnchor = ReadPoint(l["ally_anchor"], "ally_anchor");
            if (l.contains("enemy_leader")) r.base.enemyLeader = ReadPoint(l["enemy_leader"], "enemy_leader");
            if (l.contains("enemy_anchor")) r.base.enemyAnchor = ReadPoint(l["enemy_anchor"], "enemy_anchor");
            if (l.contains("enemy_path")) {
                // A path in the recipe replaces the default one; without this clear its points
                // would be added to the end of it.
                r.base.enemyPath.clear();
                for (const nlohmann::json& p : l["enemy_path"]) {
                    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() ||
                        !p[2].is_number())
                        throw std::invalid_argument("an enemy path point is [x, y, z]");
                    r.base.enemyPath.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
                }
            }
        }
        if (json.contains("tuning")) {
            if (!json["tuning"].is_object()) throw std::invalid_argument("\"tuning\" is an object of values");
            r.base.tuning = nlohmann::ordered_json(json["tuning"]);
        }
        // Taken as it stands; PlaceTrap checks it when an attempt is laid out.
        r.trap = json.value("trap", nlohmann::json());
        r.pieces = json.value("pieces", nlohmann::json::array());
        if (!r.pieces.is_array()) throw std::invalid_argument("\"pieces\" is a list of entries");
        // Looks the kinds up now, so that an unknown one fails at reading and not after some
        // attempts have been played.
        for (const nlohmann::json& entry : r.pieces)
            if (!entry.is_object() || !FindPieceKind(entry.value("kind", "")))
                throw std::invalid_argument("no piece of the kind in " + entry.dump());
        r.attempts = static_cast<int>(Spread::Read(json, "attempts", {40, 40}).low);
        return r;
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(file + ": " + e.what());
    }
}

std::optional<LevelLayout> LayOut(const Recipe& recipe, uint64_t seed, int attempt, std::string& why) {
    // Both halves of the seed and the attempt's number go in, so attempt 7 can be laid out again
    // without the six or so before it. Changing the constant would change the levels of all seeds.
    std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                      static_cast<uint32_t>(attempt), 0x1e7e1u};
    std::mt19937_64 random(seq);
    // A copy, so that pieces of one attempt do not reach the next.
    LevelLayout layout = recipe.base;
    layout.name = "Level" + std::to_string(recipe.level);
    if (!recipe.teaches.empty()) layout.newPiece = "piece." + recipe.teaches;
    // Spread::Read looks its value up by key, so the bare value is wrapped in an object first.
    nlohmann::json holder = {{"start_characters", recipe.startCharacters}};
    layout.startCharacters = Spread::Read(holder, "start_characters", {5, 5}).DrawInt(random);
    // The trap goes before the pieces because its place is bound; the others can make do with the
    // room left.
    if (!PlaceTrap(recipe.trap, layout, random, why)) return std::nullopt;
    for (const nlohmann::json& entry : recipe.pieces) {
        const int count = Spread::Read(entry, "count", {1, 1}).DrawInt(random);
        if (!PlaceEntry(entry, count, layout, random, why)) return std::nullopt;
    }
    // Checked last, when all pieces stand. A blocked way costs the attempt but no plays, as
    // nothing has been solved yet.
    if (const std::string blocker = BlocksTheStraightWay(layout); !blocker.empty()) {
        why = "the straight way meets " + blocker;
        return std::nullopt;
    }
    return layout;
}

Generated Generate(const Recipe& recipe, uint64_t seed, const GenerateOptions& options) {
    const fs::path targetsFile =
        !options.targetsFile.empty() ? options.targetsFile : options.contentDir / "levels" / "targets.json";
    std::optional<LevelTarget> target;
    // Without the file, and without a target in the recipe, there is no wanted share to pass on.
    if (fs::exists(targetsFile)) target = TargetOf(ReadTargets(targetsFile), recipe.level);
    // The recipe's own target wins over the file's.
    if (recipe.target) target = LevelTarget{recipe.level, *recipe.target, recipe.teaches};
    // What the recipe teaches also replaces the file's word, even with nothing, since ForLevel
    // decides from it whether the straight drag must lose.
    if (target) target->teaches = recipe.teaches;
    LevelGoals goals = LevelGoals::ForLevel(recipe.level, target);
    goals.tolerance = recipe.tolerance;

    // The process number keeps two generators running at once out of each other's scene files.
    const fs::path scratch = fs::temp_directory_path() / ("make-level-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    Generated generated;
    Level level;
    level.contentDir = options.contentDir;
    level.sceneFile = scratch / ("level" + std::to_string(recipe.level) + ".json");
    for (int attempt = 0; attempt < recipe.attempts && !generated.found; ++attempt) {
        Attempt tried{attempt, {}};
        std::string why;
        std::optional<LevelLayout> layout = LayOut(recipe, seed, attempt, why);
        if (!layout) {
            tried.missed.push_back(why);
            generated.attempts.push_back(tried);
            continue;
        }
        const nlohmann::ordered_json scene = SceneJson(*layout);
        // Solve reads the level from this file, which each attempt overwrites, so it has to be
        // written before the first look.
        WriteText(level.sceneFile, SceneText(scene));
        if (options.progress) options.progress("attempt " + std::to_string(attempt) + ": a first look");
        tried.missed = Glance(Solve(level, options.glance), goals, options.glanceSlack);
        // Each stage replaces the list of the one before, which was empty, so the list ends up
        // with the reasons of the stage that failed.
        if (tried.missed.empty()) {
            if (options.progress) options.progress("attempt " + std::to_string(attempt) + ": screening");
            tried.missed = MissedGoals(Solve(level, options.screen), goals);
        }
        if (tried.missed.empty()) {
            if (options.progress) options.progress("attempt " + std::to_string(attempt) + ": confirming");
            Solution confirmed = Solve(level, options.confirm);
            tried.missed = MissedGoals(confirmed, goals);
            if (tried.missed.empty()) {
                // Ends the loop, and stores the very scene that was solved together with its
                // confirming figures.
                generated.found = true;
                generated.layout = *layout;
                generated.scene = scene;
                generated.solution = std::move(confirmed);
            }
        }
        generated.attempts.push_back(tried);
    }
    std::error_code ec;
    // With an error code this does not throw, so a folder that cannot be removed does not cost the
    // result.
    fs::remove_all(scratch, ec);
    return generated;
}

}  // namespace haul::levels
