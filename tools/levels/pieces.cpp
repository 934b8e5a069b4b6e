#include "tools/levels/pieces.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace haul::levels {
namespace {

// Room a rope and a leader need to pass between two pieces, on top of each one's own size.
constexpr float kClearance = 0.9f;
// Tries at finding a free place for one piece.
constexpr int kPlaceTries = 60;

double Round(double value) {
    return std::round(value * 100) / 100;
}

nlohmann::ordered_json At(engine::Vec2 at, float y = 0) {
    return {{"position", {Round(at.x), Round(y), Round(at.y)}}};
}

// The gates the game knows, and whether each takes followers away.
struct GateType {
    const char* name;
    const char* sign;
    bool hurts;
};
constexpr GateType kGateTypes[] = {{"Multiply", "x", false}, {"Add", "+", false}, {"Subtract", "-", true}};

PlacedPiece Placed(const char* group, engine::Vec2 at, engine::Vec2 ground, nlohmann::ordered_json object) {
    PlacedPiece piece;
    piece.group = group;
    piece.at = at;
    piece.footprint = Footprint::Around(at, ground);
    piece.object = std::move(object);
    return piece;
}

const GateType& GateTypeOf(const std::string& name) {
    for (const GateType& t : kGateTypes)
        if (name == t.name) return t;
    throw std::invalid_argument("a gate's type is Multiply, Add or Subtract, not '" + name + "'");
}

std::optional<PlacedPiece> Gate(const PieceRequest& r) {
    const GateType& type = GateTypeOf(r.entry.value("type", ""));
    const int value = Spread::Read(r.entry, "value", {2, 2}).DrawInt(r.random);
    if (value < 1) throw std::invalid_argument("a gate's value is 1 or more");
    const engine::Vec2 half(1.1f, 0.5f), clearance(0.6f, 0.4f);
    const std::optional<engine::Vec2> at = r.FindPlace(half, clearance);
    if (!at) return std::nullopt;
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    children.push_back({{"name", "Label"},
                        {"components", {{{"type", "WorldText"}, {"Text", GateLabel(type.name, value)}}}}});
    if (type.hurts)
        children.push_back(
            {{"name", "Panel"},
             {"components", {{{"type", "MeshRenderer"}, {"Material", "asset:MatGateOrange"}}}}});
    return Placed("Gates", *at, half + clearance,
                  {{"prefab", "GateNarrow"},
                   {"name", r.layout.NextName("Gate", r.ally)},
                   {"transform", At(*at)},
                   {"components", {{{"type", "Multiplier"}, {"Type", type.name}, {"Value", value}}}},
                   {"children", children}});
}

std::optional<PlacedPiece> Post(const PieceRequest& r) {
    const engine::Vec2 half(0.45f, 0.45f), clearance(kClearance, kClearance);
    const std::optional<engine::Vec2> at = r.FindPlace(half, clearance);
    if (!at) return std::nullopt;
    return Placed("Obstacles", *at, half + clearance,
                  {{"prefab", "Post"}, {"name", r.layout.NextName("Post", r.ally)}, {"transform", At(*at)}});
}

std::optional<PlacedPiece> Wall(const PieceRequest& r) {
    const double width = Spread::Read(r.entry, "width", {2, 2}).Draw(r.random);
    const double turn = Spread::Read(r.entry, "turn", {0, 0}).Draw(r.random);
    if (!(width > 0)) throw std::invalid_argument("a wall's width is above 0");
    constexpr double kDepth = 0.8;
    // The turned wall's extent along x and z.
    const double radians = turn * std::numbers::pi / 180;
    const auto halfX = static_cast<float>(std::fabs(std::cos(radians)) * width / 2 +
                                          std::fabs(std::sin(radians)) * kDepth / 2);
    const auto halfZ = static_cast<float>(std::fabs(std::sin(radians)) * width / 2 +
                                          std::fabs(std::cos(radians)) * kDepth / 2);
    const engine::Vec2 half(halfX, halfZ), clearance(kClearance, kClearance);
    const std::optional<engine::Vec2> at = r.FindPlace(half, clearance);
    if (!at) return std::nullopt;
    nlohmann::ordered_json transform = At(*at, 0.6f);
    if (turn != 0) transform["rotation"] = {0, Round(turn), 0};
    transform["scale"] = {Round(width), 1.2, kDepth};
    return Placed(
        "Obstacles", *at, half,
        {{"prefab", "Wall"}, {"name", r.layout.NextName("Wall", r.ally)}, {"transform", transform}});
}

}  // namespace

Spread Spread::Read(const nlohmann::json& entry, const std::string& key, Spread otherwise) {
    if (!entry.contains(key)) return otherwise;
    const nlohmann::json& v = entry[key];
    if (v.is_number()) return {v.get<double>(), v.get<double>()};
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
        v[0].get<double>() <= v[1].get<double>())
        return {v[0].get<double>(), v[1].get<double>()};
    throw std::invalid_argument("\"" + key + "\" is a number or [low, high], not " + v.dump());
}

int Spread::DrawInt(std::mt19937_64& random) const {
    std::uniform_int_distribution<int> d(static_cast<int>(std::ceil(low)),
                                         static_cast<int>(std::floor(high)));
    return d(random);
}

double Spread::Draw(std::mt19937_64& random) const {
    if (high <= low) return low;
    return std::uniform_real_distribution<double>(low, high)(random);
}

std::optional<engine::Vec2> PieceRequest::FindPlace(engine::Vec2 halfSize, engine::Vec2 clearance) const {
    const engine::Vec2 ground = halfSize + clearance;
    if (at) return layout.Free(Footprint::Around(*at, ground)) ? at : std::nullopt;
    // Beside the straight way: "on_line" within 0.3 of it, "off_line": [a, b] that far to either side.
    const Spread offLine =
        entry.value("on_line", false) ? Spread{0, 0.3} : Spread::Read(entry, "off_line", {-1, -1});
    const bool onLine = offLine.low >= 0;
    const engine::Vec2 leader = ally ? layout.allyLeader : layout.enemyLeader;
    const engine::Vec2 anchor = ally ? layout.allyAnchor : layout.enemyAnchor;
    std::uniform_real_distribution<float> x(area.left + halfSize.x, area.right - halfSize.x);
    std::uniform_real_distribution<float> z(area.nearZ, area.farZ);
    if (!(area.left + halfSize.x < area.right - halfSize.x)) return std::nullopt;
    for (int i = 0; i < kPlaceTries; ++i) {
        engine::Vec2 place(x(random), z(random));
        if (onLine) {
            const float t =
                std::fabs(anchor.y - leader.y) > 1e-3f ? (place.y - leader.y) / (anchor.y - leader.y) : 0;
            const double side = std::uniform_int_distribution<int>(0, 1)(random) ? 1.0 : -1.0;
            place.x = leader.x + (anchor.x - leader.x) * t + static_cast<float>(side * offLine.Draw(random));
        }
        if (layout.Free(Footprint::Around(place, ground))) return place;
    }
    return std::nullopt;
}

const std::vector<PieceKind>& PieceKinds() {
    static const std::vector<PieceKind> kinds = {
        {"gate", Gate},
        {"post", Post},
        {"wall", Wall},
    };
    return kinds;
}

const PieceKind* FindPieceKind(const std::string& name) {
    for (const PieceKind& kind : PieceKinds())
        if (kind.name == name) return &kind;
    return nullptr;
}

std::string GateLabel(const std::string& type, int value) {
    return GateTypeOf(type).sign + std::to_string(value);
}

}  // namespace haul::levels
