// draw-level: a small picture of a level's field seen from above, drawn from the level file (tools/levels/
// field_plan.h): obstacles dark, helping gates green and hurting ones orange with their numbers, the player's
// leader and rope blue, the enemy's red with his path dashed; with --route, the route a player draws.
//
//   draw-level [--content-dir DIR] N | --scene-file FILE  OUT.png  [--scale PX] [--route FILE]
//
// --route FILE: a route ({"points": [[x, z], ...]}) or solve-level's results, whose best route of the level
// is drawn.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/levels/field_plan.h"
#include "tools/levels/route.h"
#include "tools/picture/canvas.h"

namespace {

using namespace haul;
using picture::Rgb;

// Turns a level number or scene file into a PNG: main reads the arguments, PlanOf gives the
// field's items and bounds, and one Canvas is painted and written out. World positions pass
// through the lambda `at`, which holds the scale and the flip of z. Painting runs in layers,
// ground, obstacles and gates, the enemy's path, people and rope ends, then the route, so what is
// drawn later lies on top. ReadRoute is asked only when a route file is named. Bad arguments and
// exceptions caught while drawing both end with exit code 2.
constexpr Rgb kOutside{188, 196, 184}, kGround{222, 230, 214}, kObstacle{84, 88, 100}, kHelps{39, 174, 96},
    kHurts{242, 128, 46}, kAlly{47, 128, 237}, kEnemy{235, 87, 87}, kAnchor{60, 60, 60}, kText{25, 25, 25};

const char* const kUsage =
    "usage: draw-level [--content-dir DIR] N | --scene-file FILE  OUT.png  [--scale PX] [--route FILE]\n";

// The level's best route in solve-level's results, or a route file's route.
std::optional<levels::Route> ReadRoute(const std::string& file, const levels::Level& level) {
    // A file that cannot be opened gives the parser empty input, so it too is reported as "not
    // JSON".
    std::ifstream in(file);
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) throw std::runtime_error(file + ": not JSON");
    // Tested first: a file with "points" is taken as a route whatever level it was drawn for.
    if (json.contains("points")) return levels::Route::FromJson(json);
    if (json.contains("levels") && json["levels"].is_array())
        for (const nlohmann::json& entry : json["levels"])
            if (entry.value("level", nlohmann::json()) == nlohmann::json(level.buildIndex) &&
                entry.contains("best") && entry["best"].is_object())
                return levels::Route::FromJson(entry["best"]["route"]);
    // Not an error: main then draws the picture without a route.
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    levels::Level level;
    level.contentDir = "content";
    std::string out, routeFile;
    float scale = 8;
    bool levelGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that comes last without its value fails its own branch and ends as an unknown
        // argument.
        const bool hasValue = i + 1 < args.size();
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--content-dir" && hasValue) {
            level.contentDir = args[++i];
        } else if (a == "--scene-file" && hasValue) {
            level.sceneFile = args[++i];
            levelGiven = true;
        } else if (a == "--scale" && hasValue) {
            scale = std::strtof(args[++i].c_str(), nullptr);
        } else if (a == "--route" && hasValue) {
            routeFile = args[++i];
        } else if (!levelGiven && !a.empty() && a[0] != '-') {
            // atoi gives 0 for a word that is no number, so `out.png` placed before the level
            // stops the loop and the usage is printed. After --scene-file this branch is closed,
            // and the first bare word is the output.
            level.buildIndex = std::atoi(a.c_str());
            levelGiven = level.buildIndex > 0;
            if (!levelGiven) break;
        } else if (out.empty() && !a.empty() && a[0] != '-') {
            out = a;
        } else {
            std::cerr << "draw-level: unknown argument '" << a << "'\n" << kUsage;
            return 2;
        }
    }
    // Put as a negated range so that NaN is refused as well; text that strtof cannot read gives 0
    // and is refused too.
    if (!levelGiven || out.empty() || !(scale >= 1 && scale <= 64)) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        const levels::FieldPlan plan = levels::PlanOf(level);
        const std::optional<levels::Route> route =
            routeFile.empty() ? std::nullopt : ReadRoute(routeFile, level);
        const int width = static_cast<int>((plan.maxX - plan.minX) * scale);
        const int height = static_cast<int>((plan.maxZ - plan.minZ) * scale);
        picture::Canvas canvas(width, height, kOutside);
        canvas.LoadFont();
        auto at = [&](engine::Vec2 p) {
            // The y of a Vec2 holds the field's z. Rows grow downwards, so maxZ lands on row 0:
            // with minX -10, maxZ 50 and scale 8, the point (-8, 0) goes to (16, 400).
            return picture::Point{(p.x - plan.minX) * scale, (plan.maxZ - p.y) * scale};
        };
        // Only the x of these two points is used: the ground is a strip 16 units wide, 128 pixels
        // at scale 8, over the full height.
        const picture::Point fieldLeft = at({-8, 0}), fieldRight = at({8, 0});
        canvas.Fill(static_cast<int>(fieldLeft.x), 0, static_cast<int>(fieldRight.x), height, kGround);
        const levels::PlanItem* allyHead = nullptr;
        const levels::PlanItem* allyLeader = nullptr;
        for (const levels::PlanItem& item : plan.items) {
            using Kind = levels::PlanItem::Kind;
            if (item.kind != Kind::Obstacle && item.kind != Kind::Gate) continue;
            const Rgb colour = item.kind == Kind::Obstacle ? kObstacle : item.hurts ? kHurts : kHelps;
            // An item without an outline is a plain disc, and its label is not drawn.
            if (item.outline.empty()) {
                canvas.Disc(at(item.centre), item.radius * scale, colour);
                continue;
            }
            std::vector<picture::Point> outline;
            engine::Vec2 centre(0);
            for (const engine::Vec2& p : item.outline) {
                outline.push_back(at(p));
                // The mean of the corners: (0,0), (4,0), (4,2), (0,2) give (2,1), where the label
                // goes.
                centre += p / static_cast<float>(item.outline.size());
            }
            canvas.Polygon(outline, colour, item.kind == Kind::Gate ? 0.85f : 1.0f);
            if (!item.label.empty()) {
                const picture::Point c = at(centre);
                canvas.Text(item.label, c.x, c.y + scale * 0.5f, scale * 1.3f, kText, true);
            }
        }
        // Written as i + 1 < size because size() - 1 would wrap round on an empty path.
        for (size_t i = 0; i + 1 < plan.enemyPath.size(); ++i)
            canvas.DashedLine(at(plan.enemyPath[i]), at(plan.enemyPath[i + 1]), std::max(1.5f, scale / 5),
                              scale / 2, kEnemy);
        for (const levels::PlanItem& item : plan.items) {
            using Kind = levels::PlanItem::Kind;
            const Rgb side = item.ally ? kAlly : kEnemy;
            if (item.kind == Kind::Leader) {
                canvas.Disc(at(item.centre), item.radius * scale, side);
                // Points into plan.items, which stays unchanged until the route is drawn; with
                // several allied leaders the last one counts.
                if (item.ally) allyLeader = &item;
            } else if (item.kind == Kind::RopeEnd) {
                canvas.Ring(at(item.centre), item.radius * scale, std::max(1.5f, scale / 4), side);
                if (item.ally) allyHead = &item;
            } else if (item.kind == Kind::Anchor) {
                canvas.Disc(at(item.centre), item.radius * scale, kAnchor);
            }
        }
        // Without both ends the route is left out silently. Otherwise it runs from the allied rope
        // end through the points to the leader: 3 points make 4 lines.
        if (route && allyHead && allyLeader) {
            std::vector<engine::Vec2> path = {allyHead->centre};
            path.insert(path.end(), route->points.begin(), route->points.end());
            path.push_back(allyLeader->centre);
            for (size_t i = 0; i + 1 < path.size(); ++i)
                canvas.Line(at(path[i]), at(path[i + 1]), std::max(1.5f, scale / 4), kAlly, 0.8f);
        }
        // Thrown so that a failed write takes the same way out as a level or route that does not
        // load.
        if (!canvas.WritePng(out)) throw std::runtime_error("cannot write " + out);
    } catch (const std::exception& e) {
        std::cerr << "draw-level: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
