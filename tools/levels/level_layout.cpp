/*
 * Turns a level's layout into the JSON of a level file and answers the questions asked while its
 * pieces are being placed. Free and NextName look through the pieces placed so far, so a piece has
 * to be in the list before the next one is tested or named. SceneJson then reads the finished
 * layout without changing it, and SceneText turns the result into text. Ordered JSON is used
 * throughout, so keys stay in the order they are added here.
 */
#include "tools/levels/level_layout.h"

#include <cmath>

namespace haul::levels {
namespace {

// To hundredths, which also drops float noise: 3.6f widens to 3.5999999 and comes back as 3.6.
double Round(double value) {
    return std::round(value * 100) / 100;
}

// A ground point's y is the world's z: {-4, 24} becomes [-4, 0, 24].
nlohmann::ordered_json Position(engine::Vec2 at, float y = 0) {
    return nlohmann::ordered_json::array({Round(at.x), Round(y), Round(at.y)});
}

}  // namespace

// Edges that only touch do not overlap, so pieces may stand side by side. With no pieces any
// ground is free.
bool LevelLayout::Free(const Footprint& footprint) const {
    for (const PlacedPiece& p : pieces)
        if (p.footprint.Overlaps(footprint)) return false;
    return true;
}

// Counts the names that start with the prefix: after two "Ally Gate" pieces it gives "Ally Gate
// 3". The prefix ends in a space so that a longer word does not match. A placed piece's object
// must already be a JSON object, since value() throws on null.
std::string LevelLayout::NextName(const std::string& stem, bool ally) const {
    const std::string prefix = (ally ? "Ally " : "Enemy ") + stem + " ";
    int n = 1;
    for (const PlacedPiece& p : pieces)
        if (p.object.value("name", "").rfind(prefix, 0) == 0) ++n;
    return prefix + std::to_string(n);
}

nlohmann::ordered_json SceneJson(const LevelLayout& layout) {
    nlohmann::ordered_json configs = {{"type", "Configs"}, {"StartCharacters", layout.startCharacters}};
    if (!layout.tuning.empty()) configs["Tuning"] = layout.tuning;
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    objects.push_back(
        {{"prefab", "Level"},
         {"children", {{{"name", "System"}, {"components", nlohmann::ordered_json::array({configs})}}}}});
    nlohmann::ordered_json ui = {{"prefab", "LevelUI"}, {"name", "UI"}};
    if (!layout.newPiece.empty()) {
        nlohmann::ordered_json line = {{"name", "NewPiece"}};
        // One-element lists are spelled as array(): a brace list around a single JSON value can be
        // read as that value itself.
        line["components"] = nlohmann::ordered_json::array({{{"type", "Text"}, {"Key", layout.newPiece}}});
        nlohmann::ordered_json card = {{"name", "StartView"}};
        card["children"] = nlohmann::ordered_json::array({line});
        ui["children"] = nlohmann::ordered_json::array({card});
    }
    objects.push_back(ui);
    objects.push_back({{"prefab", "LeaderAlly"},
                       {"name", "Ally Leader"},
                       {"transform", {{"position", Position(layout.allyLeader)}}}});
    objects.push_back(
        {{"prefab", "LeaderEnemy"},
         {"name", "Enemy Leader"},
         {"transform", {{"position", Position(layout.enemyLeader)}, {"rotation", {0, 180, 0}}}}});
    nlohmann::ordered_json allyRope = {{"prefab", "RopeAlly"},
                                       {"name", "Ally Rope"},
                                       {"transform", {{"position", Position(layout.allyAnchor)}}}};
    // A reversed rope has its end at z +3 from the anchor: for an anchor at 24, the end is at 27.
    // LevelLayout::AllyHead() uses the same 3, so change both together. Otherwise no child is
    // written.
    if (layout.AllyReversed()) {
        nlohmann::ordered_json head = {{"name", "Head"}};
        head["transform"] = {{"position", {0, 0.45, 3}}};
        head["components"] =
            nlohmann::ordered_json::array({{{"type", "AllyRopeHead"}, {"_reach", "@Level/Battle Gate"}}});
        allyRope["children"] = nlohmann::ordered_json::array({head});
    }
    objects.push_back(allyRope);
    objects.push_back({{"prefab", "RopeEnemy"},
                       {"name", "Enemy Rope"},
                       {"transform", {{"position", Position(layout.enemyAnchor)}}}});
    nlohmann::ordered_json points = nlohmann::ordered_json::array(),
                           children = nlohmann::ordered_json::array();
    for (size_t i = 0; i < layout.enemyPath.size(); ++i) {
        // The index names both the point and the reference to it, and the references also spell
        // out the parent's name, "Enemy Path". Rename any of them together.
        const std::string name = "P" + std::to_string(i);
        const engine::Vec3& p = layout.enemyPath[i];
        points.push_back("@Enemy Path/" + name);
        children.push_back(
            {{"name", name}, {"transform", {{"position", {Round(p.x), Round(p.y), Round(p.z)}}}}});
    }
    objects.push_back({{"name", "Enemy Path"},
                       {"components", {{{"type", "EnemyWayPoints"}, {"_wayPoints", points}}}},
                       {"children", children}});
    // Pieces keep their placing order within a group, and an empty group is left out. A piece
    // whose group is neither of these names is not written.
    for (const char* group : {"Gates", "Obstacles"}) {
        nlohmann::ordered_json members = nlohmann::ordered_json::array();
        for (const PlacedPiece& p : layout.pieces)
            if (p.group == group) members.push_back(p.object);
        if (!members.empty()) objects.push_back({{"name", group}, {"children", members}});
    }
    return {{"name", layout.name}, {"objects", objects}};
}

std::string SceneText(const nlohmann::ordered_json& scene) {
    return scene.dump(1) + "\n";
}

}  // namespace haul::levels
