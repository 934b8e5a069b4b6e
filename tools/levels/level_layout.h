#pragma once
// A level as the generator lays it out before it is a scene file: the leaders, rope anchors and the enemy's
// path, the crowd it starts with, and the pieces placed on the field, each with the ground it takes (so that
// pieces keep apart) and its scene object. SceneJson writes it as a level file like the shipped ones.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"

namespace haul::levels {

// Ground a piece takes, world x and z, with the clearance a rope and a leader need to pass beside it.
struct Footprint {
    engine::Vec2 min{0}, max{0};

    static Footprint Around(engine::Vec2 centre, engine::Vec2 halfSize) {
        return {centre - halfSize, centre + halfSize};
    }
    bool Overlaps(const Footprint& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
};

struct PlacedPiece {
    std::string kind;   // the recipe's name for it ("post", "gate")
    std::string group;  // the scene object it goes under ("Gates", "Obstacles")
    bool ally = true;   // on the player's half
    engine::Vec2 at{0};
    Footprint footprint;
    Footprint body;  // the ground its body covers as the level starts (a moving one where its loop starts)
    nlohmann::ordered_json object;  // its scene object, named
};

struct LevelLayout {
    std::string name = "Level";
    int startCharacters = 5;
    engine::Vec2 allyLeader{-4, 2}, allyAnchor{-4, 24};
    engine::Vec2 enemyLeader{3, 58}, enemyAnchor{3, 36};
    std::vector<engine::Vec3> enemyPath = {
        {3.6f, 0.45f, 45}, {2.6f, 0.45f, 52}, {3.0f, 0.45f, 58}, {3.4f, 0.45f, 61}};
    nlohmann::ordered_json tuning =
        nlohmann::ordered_json::object();  // the level's own values of the shared tuning
    std::vector<PlacedPiece> pieces;

    // The strings' key of the piece the level brings in ("piece.divide"), named on its start card; empty: none.
    std::string newPiece;

    // Whether the ally leader stands beyond his rope's anchor, nearer the battle line: the rope's end then
    // lies on his side of the anchor and may be dragged on towards the battle line.
    bool AllyReversed() const { return allyLeader.y > allyAnchor.y; }
    // Where the ally rope's end lies before the drag: 3 units from its anchor towards the leader.
    engine::Vec2 AllyHead() const { return allyAnchor + engine::Vec2(0, AllyReversed() ? 3 : -3); }
    bool Free(const Footprint& footprint) const;
    // "Ally Gate 2": the next number of the kind on that side.
    std::string NextName(const std::string& stem, bool ally) const;
};

// The level file: {"name", "objects": [the shared Level and LevelUI prefabs, the leaders, the ropes, the
// enemy's path, "Gates", "Obstacles"]}.
nlohmann::ordered_json SceneJson(const LevelLayout& layout);

// The text of a level file as the shipped ones are written.
std::string SceneText(const nlohmann::ordered_json& scene);

}  // namespace haul::levels
