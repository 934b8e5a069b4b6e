/*
 * Reads a level's scene through the engine and reduces it to flat shapes and points on the ground.
 * PlanOf gathers the plan inside the callback it hands to LookAt: colliders first, whose world
 * shapes Footprint turns into circles or, through Hull, into convex outlines, then leaders,
 * anchors and rope ends as circles of a given size. Those last points and the enemy's waypoints
 * are also collected as marks, which set how far the picture reaches along z. A Vec2 here holds
 * the world's x and z, so its y is a depth on the field, not a height.
 */
#include "tools/levels/field_plan.h"

#include <algorithm>
#include <array>

#include "game/character/first_character.h"
#include "game/common/shared_types.h"
#include "game/field/multiplier.h"
#include "game/rope/rope_handler.h"
#include "game/rope/rope_head.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/physics/collider.h"
#include "platform/physics/shapes.h"

namespace haul::levels {
namespace {

// The convex hull of points (Andrew's monotone chain), counter-clockwise.
std::vector<engine::Vec2> Hull(std::vector<engine::Vec2> points) {
    std::sort(points.begin(), points.end(), [](const engine::Vec2& a, const engine::Vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // Fewer than three points span no area. With none at all, size() - 1 further down would wrap
    // round to a huge index.
    if (points.size() < 3) return points;
    // Positive when the way from o over a to b turns left: (0, 0), (1, 0), (1, 1) gives 1.
    auto cross = [](const engine::Vec2& o, const engine::Vec2& a, const engine::Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<engine::Vec2> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // Zero counts as no turn, so points on a straight edge and duplicates go too. An upright
        // box needs this: its eight corners fall on four ground points, each twice.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The way back starts at the last point but one, as the last already ends the lower chain. The
    // bound t keeps the pops from eating into that chain.
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    // The way back ends on the first point again, so the repeated one is cut off.
    hull.resize(k - 1);
    return hull;
}

// The footprint of a collider's shape on the ground.
void Footprint(const physics::WorldShape& shape, PlanItem& item) {
    switch (shape.kind) {
        case physics::ShapeKind::Sphere:
            item.centre = {shape.center.x, shape.center.z};
            item.radius = shape.radius;
            return;
        case physics::ShapeKind::Capsule: {
            const engine::Vec2 a(shape.p0.x, shape.p0.z), b(shape.p1.x, shape.p1.z);
            // A standing capsule's ends meet on the ground, which makes it a circle. The test also
            // keeps normalize away from a vector of no length.
            if (glm::length(b - a) < 1e-3f) {
                item.centre = a;
                item.radius = shape.radius;
                return;
            }
            // Lying down: the segment widened by the radius, its ends squared off.
            const engine::Vec2 along = glm::normalize(b - a) * shape.radius;
            const engine::Vec2 side(-along.y, along.x);
            // From (0, 0) to (4, 0) with radius 1 the corners are (-1, 1), (-1, -1), (5, 1) and
            // (5, -1).
            item.outline = Hull({a - along + side, a - along - side, b + along + side, b + along - side});
            return;
        }
        case physics::ShapeKind::Box: {
            std::vector<engine::Vec2> corners;
            // Each bit of i picks the sign of one axis: 5 is +x, -y, +z. All eight corners are
            // needed because a tilted box can show any of them at its edge.
            for (int i = 0; i < 8; ++i) {
                const engine::Vec3 local((i & 1 ? 1.0f : -1.0f) * shape.halfExtents.x,
                                         (i & 2 ? 1.0f : -1.0f) * shape.halfExtents.y,
                                         (i & 4 ? 1.0f : -1.0f) * shape.halfExtents.z);
                const engine::Vec3 world = shape.center + shape.axes * local;
                corners.emplace_back(world.x, world.z);
            }
            item.outline = Hull(corners);
            return;
        }
    }
}

}  // namespace

FieldPlan PlanOf(const Level& level, const PlayOptions& options) {
    FieldPlan plan;
    LookAt(level, options, [&](engine::Engine& engine) {
        engine::Scene& scene = *engine.ActiveScene();
        const uint32_t obstacles = engine.layers().GetMask({game::kObstacleLayer});
        std::vector<engine::Vec2> marks;  // what the picture has to hold
        for (engine::Collider* collider : scene.FindComponents<engine::Collider>()) {
            if (!collider->Enabled() || !collider->object().ActiveInHierarchy()) continue;
            // A gate counts on any layer, trigger or not; anything else has to be solid and on the
            // obstacle layer. An object with several colliders gives an item for each.
            const game::Multiplier* gate = collider->object().GetComponent<game::Multiplier>();
            const bool obstacle = !collider->IsTrigger && (obstacles & (1u << collider->object().Layer()));
            if (!gate && !obstacle) continue;
            PlanItem item;
            item.kind = gate ? PlanItem::Kind::Gate : PlanItem::Kind::Obstacle;
            item.name = collider->object().Path();
            if (gate) {
                item.hurts = game::Hurts(gate->Type);
                item.label = game::GateLabelText(engine.strings(), gate->Type, gate->Value);
            }
            Footprint(collider->ComputeWorldShape(), item);
            plan.items.push_back(std::move(item));
        }
        // Only what goes through here, and the waypoints below, becomes a mark; obstacles and
        // gates do not widen the picture.
        auto point = [&](PlanItem::Kind kind, bool ally, const engine::SceneObject& object, float radius) {
            PlanItem item;
            item.kind = kind;
            item.ally = ally;
            item.name = object.Path();
            const engine::Vec3 p = object.transform().Position();
            item.centre = {p.x, p.z};
            item.radius = radius;
            marks.push_back(item.centre);
            plan.items.push_back(std::move(item));
        };
        for (const game::FirstCharacter* leader : scene.FindComponents<game::FirstCharacter>())
            point(PlanItem::Kind::Leader,
                  leader->object().GetComponent<game::AllyFirstCharacter>() != nullptr, leader->object(),
                  0.6f);
        for (const game::RopeHandler* rope : scene.FindComponents<game::RopeHandler>())
            point(PlanItem::Kind::Anchor, rope->object().GetComponent<game::AllyRopeHandler>() != nullptr,
                  rope->object(), 0.35f);
        for (const game::RopeHead* head : scene.FindComponents<game::RopeHead>()) {
            point(PlanItem::Kind::RopeEnd, head->object().GetComponent<game::AllyRopeHead>() != nullptr,
                  head->object(), 0.5f);
            // The item just added by point is the last one, so its centre is this rope end's. It
            // has to go in before the waypoints for the path to start there.
            if (head->object().GetComponent<game::EnemyRopeHead>())
                plan.enemyPath.push_back(plan.items.back().centre);
        }
        if (const auto* path = scene.FindComponent<game::EnemyWayPoints>())
            for (const engine::Vec3& p : path->GetWayPoints()) {
                plan.enemyPath.emplace_back(p.x, p.z);
                marks.emplace_back(p.x, p.z);
            }
        // Across the field's width; from the nearest to the farthest of the leaders, rope ends and path.
        plan.minX = -8.6f;
        plan.maxX = 8.6f;
        // Limits the wrong way round, so that the first mark replaces both.
        plan.minZ = 1e9f;
        plan.maxZ = -1e9f;
        for (const engine::Vec2& m : marks) {
            // Two units of margin: marks at z -3 and 20 give -5 to 22.
            plan.minZ = std::min(plan.minZ, m.y - 2);
            plan.maxZ = std::max(plan.maxZ, m.y + 2);
        }
        // Without marks the starting limits would still stand, with the minimum far above the
        // maximum.
        if (marks.empty()) plan.minZ = plan.maxZ = 0;
    });
    return plan;
}

}  // namespace haul::levels
