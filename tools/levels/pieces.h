#pragma once
// The pieces a recipe can place, by kind. A kind knows how to draw one piece from its recipe entry (its type,
// its number, its size), where it may stand, how much ground it takes and what its scene object is; the
// generator only asks the kind. A new kind is one more entry in PieceKinds() (pieces.cpp):
//
//   {"post", [](const PieceRequest& r) { return r.PlaceAt(Prefab("Post", ...), {0.45f, 0.45f}); }},
//
// Entries of a recipe:
//   {"kind": "gate", "type": "Multiply" | "Add" | "Subtract" | "Divide", "value": 2 | [2, 4]}
//   {"kind": "pair", "gates": [{"type": ..., "value": ...}, {"type": ..., "value": ...}]}  (twin gates)
//   {"kind": "post"}
//   {"kind": "wall", "width": [1.5, 3], "turn": [-30, 30]}
//   {"kind": "moving_post", "slide": [3, 5], "period": [3, 5], "phase": [0, 1]}
//   {"kind": "turning_wall", "width": [2, 3], "spin": 180, "period": [4, 6], "phase": [0, 1]}
// and for every kind "count": N | [A, B] (one by default), "side": "ally" (default) | "enemy", "on_line": true
// (on the straight way between that side's leader and rope anchor, where a pulled leader walks when nothing
// is in his way, within 0.3 of it), "off_line": [A, B] (A to B units to either side of that way), "beside":
// "left" | "right" (off the way on that side only), "along": [A, B] (that share of the way from the leader to
// the anchor).

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tools/levels/level_layout.h"

namespace haul::levels {

// A number or a range of them in a recipe: 3, or [2, 4] (drawn evenly; whole numbers drawn as such).
struct Spread {
    double low = 0, high = 0;

    // Throws std::invalid_argument naming `what`.
    static Spread Read(const nlohmann::json& entry, const std::string& key, Spread otherwise);
    int DrawInt(std::mt19937_64& random) const;
    double Draw(std::mt19937_64& random) const;
};

// Where a side's pieces may stand.
struct Area {
    float left = 0, right = 0, nearZ = 0, farZ = 0;
};

// One piece to place: the recipe's entry, the layout so far, the side's area and the draws.
struct PieceRequest {
    const nlohmann::json& entry;
    const LevelLayout& layout;
    Area area;
    bool ally = true;
    std::mt19937_64& random;
    // The one place the piece may take, when the generator has chosen it (a trap's).
    std::optional<engine::Vec2> at = std::nullopt;

    // A place inside the area for a piece of `halfSize` whose ground, widened by `clearance` for a rope and a
    // leader to pass, holds nothing else: `at` when given, else where the entry's "on_line" or "off_line"
    // says, else anywhere; nullopt when none is found.
    // An obstacle also names its body (`bodyHalf` about the place moved by `bodyOffset`, as the level starts):
    // on the player's half it keeps out of the straight way from his rope's end to his leader.
    std::optional<engine::Vec2> FindPlace(engine::Vec2 halfSize, engine::Vec2 clearance,
                                          engine::Vec2 bodyHalf = engine::Vec2(0),
                                          engine::Vec2 bodyOffset = engine::Vec2(0)) const;
};

// How near a box comes to the segment from `a` to `b` (0 when they meet).
float DistanceToBox(engine::Vec2 a, engine::Vec2 b, const Footprint& box);
// How far an obstacle's body keeps from the player's straight drag: the rope end's radius and a margin.
constexpr float kStraightWayClearance = 0.5f;

struct PieceKind {
    std::string name;
    // The piece, or nullopt when there is no room for it; throws std::invalid_argument for a bad entry.
    std::function<std::optional<PlacedPiece>(const PieceRequest&)> place;
};

const std::vector<PieceKind>& PieceKinds();
const PieceKind* FindPieceKind(const std::string& name);

}  // namespace haul::levels
