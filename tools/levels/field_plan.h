#pragma once
// A level's field seen from above, as the level file lays it out: the obstacles' footprints on the ground
// (posts, walls, rails, dividers), the gates with their numbers, both leaders, rope ends and anchors, and the
// enemy's path; read from the scene the game builds, so prefabs and overrides count as they do in play.

#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "tools/levels/level_play.h"

namespace haul::levels {

struct PlanItem {
    enum class Kind { Obstacle, Gate, Leader, RopeEnd, Anchor };
    Kind kind = Kind::Obstacle;
    bool ally = false;   // leaders, rope ends and anchors: the player's side
    bool hurts = false;  // gates that take followers away
    std::string name;    // the object's path
    std::string label;   // a gate's number as the field shows it
    // A footprint: a convex outline (x, z), or a circle when the outline is empty.
    std::vector<engine::Vec2> outline;
    engine::Vec2 centre{0};
    float radius = 0;
};

struct FieldPlan {
    std::vector<PlanItem> items;
    std::vector<engine::Vec2> enemyPath;           // from the enemy's rope end through its waypoints
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;  // what a picture of the field shows
};

// Throws as Play does.
FieldPlan PlanOf(const Level& level, const PlayOptions& options = {});

}  // namespace haul::levels
