#include "tools/levels/pieces.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// The gates the game knows by their names in a level file.
constexpr const char* kGateTypes[] = {"Multiply", "Add", "Subtract", "Divide"};

PlacedPiece Placed(const char* group, engine::Vec2 at, engine::Vec2 ground, nlohmann::ordered_json object,
                   std::optional<Footprint> body = std::nullopt) {
    PlacedPiece piece;
    piece.group = group;
    piece.at = at;
    piece.footprint = Footprint::Around(at, ground);
    piece.body = body ? *body : piece.footprint;
    piece.object = std::move(object);
    return piece;
}

void CheckGateType(const std::string& name) {
    for (const char* t : kGateTypes)
        if (name == t) return;
    throw std::invalid_argument("a gate's type is Multiply, Add, Subtract or Divide, not '" + name + "'");
}

// A gate's Multiplier as the level file writes it, drawn from an entry {"type": ..., "value": ...}; the
// game derives its label and its panel from these two.
nlohmann::ordered_json GateComponent(const nlohmann::json& entry, std::mt19937_64& random) {
    const std::string type = entry.value("type", "");
    CheckGateType(type);
    const int value = Spread::Read(entry, "value", {2, 2}).DrawInt(random);
    if (value < 1) throw std::invalid_argument("a gate's value is 1 or more");
    if (type == "Divide" && value < 2) throw std::invalid_argument("a dividing gate's value is 2 or more");
    return {{"type", "Multiplier"}, {"Type", type}, {"Value", value}};
}

std::optional<PlacedPiece> Gate(const PieceRequest& r) {
    nlohmann::ordered_json component = GateComponent(r.entry, r.random);
    const engine::Vec2 half(1.1f, 0.5f), clearance(0.6f, 0.4f);
    const std::optional<engine::Vec2> at = r.FindPlace(half, clearance);
    if (!at) return std::nullopt;
    return Placed("Gates", *at, half + clearance,
                  {{"prefab", "GateNarrow"},
                   {"name", r.layout.NextName("Gate", r.ally)},
                   {"transform", At(*at)},
                   {"components", {component}}});
}

// Twin gates side by side (GatePair): {"kind": "pair", "gates": [{"type": ..., "value": ...}, {...}]}, the
// first on the left; taking one closes the other.
std::optional<PlacedPiece> Pair(const PieceRequest& r) {
    if (!r.entry.contains("gates") || !r.entry["gates"].is_array() || r.entry["gates"].size() != 2)
        throw std::invalid_argument("a pair has its two \"gates\": [{\"type\": ..., \"value\": ...}, {...}]");
    nlohmann::ordered_json left = GateComponent(r.entry["gates"][0], r.random);
    nlohmann::ordered_json right = GateComponent(r.entry["gates"][1], r.random);
    // The prefab stands its twins 1.75 units to either side of its centre; "on_line" puts one of them (either)
    // on the straight way, where the straight drag takes it.
    const engine::Vec2 half(2.85f, 0.5f), clearance(0.3f, 0.4f);
    nlohmann::json twinOnLine = r.entry;
    if (r.entry.value("on_line", false)) {
        twinOnLine.erase("on_line");
        twinOnLine["off_line"] = {1.6, 1.9};
    }
    const PieceRequest request{twinOnLine, r.layout, r.area, r.ally, r.random, r.at};
    const std::optional<engine::Vec2> at = request.FindPlace(half, clearance);
    if (!at) return std::nullopt;
    return Placed(
        "Gates", *at, half + clearance,
        {{"prefab", "GatePair"},
         {"name", r.layout.NextName("Pair", r.ally)},
         {"transform", At(*at)},
         {"children",
          {{{"name", "Left"}, {"components", {left}}}, {{"name", "Right"}, {"components", {right}}}}}});
}

// A post that slides to and fro across the field (PostMoving): {"kind": "moving_post", "slide": [3, 5]
// (units, along x), "period": [3, 5] (seconds a loop), "phase": [0, 1]}. It takes the ground of its whole track.
std::optional<PlacedPiece> MovingPost(const PieceRequest& r) {
    const double slide = Spread::Read(r.entry, "slide", {4, 4}).Draw(r.random);
    const double period = Spread::Read(r.entry, "period", {4, 4}).Draw(r.random);
    const double phase = Spread::Read(r.entry, "phase", {0, 0}).Draw(r.random);
    if (!(slide > 0) || !(period > 0))
        throw std::invalid_argument("a moving post's slide and period are above 0");
    const auto halfSlide = static_cast<float>(slide / 2);
    // Along its slide the post comes and goes: the rope finds its way past the track's ends when it is away.
    const engine::Vec2 half(0.45f + halfSlide, 0.45f), clearance(0.3f, kClearance);
    // Where its loop has it as the level starts (ObstacleMover: out along the slide and back, eased), from the
    // track's centre: only there does it have to keep out of the straight drag.
    const double legs = 2 * (phase - std::floor(phase));
    const double along = legs - std::floor(legs), eased = along * along * (3 - 2 * along);
    const double out = legs < 1 ? eased : 1 - eased;
    const engine::Vec2 startOffset(static_cast<float>(out * slide) - halfSlide, 0);
    const engine::Vec2 post(0.45f, 0.45f);
    const std::optional<engine::Vec2> at = r.FindPlace(half, clearance, post, startOffset);
    if (!at) return std::nullopt;
    const engine::Vec2 start(at->x - halfSlide, at->y);
    return Placed("Obstacles", *at, half + clearance,
                  {{"prefab", "PostMoving"},
                   {"name", r.layout.NextName("Moving Post", r.ally)},
                   {"transform", At(start)},
                   {"components",
                    {{{"type", "ObstacleMover"},
                      {"Path", {{Round(slide), 0, 0}}},
                      {"Period", Round(period)},
                      {"Phase", Round(phase)}}}}},
                  Footprint::Around(*at + startOffset, post));
}

// A wall that turns about its centre (WallTurning): {"kind": "turning_wall", "width": [2, 3], "spin": 180
// (degrees a loop), "period": [4, 6], "phase": [0, 1]}. It takes the ground of the circle it sweeps.
std::optional<PlacedPiece> TurningWall(const PieceRequest& r) {
    const double width = Spread::Read(r.entry, "width", {2.5, 2.5}).Draw(r.random);
    const double spin = Spread::Read(r.entry, "spin", {180, 180}).Draw(r.random);
    const double period = Spread::Read(r.entry, "period", {6, 6}).Draw(r.random);
    const double phase = Spread::Read(r.entry, "phase", {0, 0}).Draw(r.random);
    if (!(width > 0) || !(period > 0))
        throw std::invalid_argument("a turning wall's width and period are above 0");
    const auto radius = static_cast<float>(std::hypot(width / 2, 0.4));
    const engine::Vec2 half(radius, radius), clearance(kClearance, kClearance);
    // As the level starts it stands turned by Spin x Phase: that box keeps out of the straight drag.
    const double radians = spin * phase * std::numbers::pi / 180;
    const engine::Vec2 startHalf(
        static_cast<float>(std::fabs(std::cos(radians)) * width / 2 + std::fabs(std::sin(radians)) * 0.4),
        static_cast<float>(std::fabs(std::sin(radians)) * width / 2 + std::fabs(std::cos(radians)) * 0.4));
    const std::optional<engine::Vec2> at = r.FindPlace(half, clearance, startHalf);
    if (!at) return std::nullopt;
    nlohmann::ordered_json transform = At(*at, 0.6f);
    transform["scale"] = {Round(width), 1.2, 0.8};
    return Placed("Obstacles", *at, half + clearance,
                  {{"prefab", "WallTurning"},
                   {"name", r.layout.NextName("Turning Wall", r.ally)},
                   {"transform", transform},
                   {"components",
                    {{{"type", "ObstacleMover"},
                      {"Spin", Round(spin)},
                      {"Period", Round(period)},
                      {"Phase", Round(phase)}}}}},
                  Footprint::Around(*at, startHalf));
}

std::optional<PlacedPiece> Post(const PieceRequest& r) {
    const engine::Vec2 half(0.45f, 0.45f), clearance(kClearance, kClearance);
    const std::optional<engine::Vec2> at = r.FindPlace(half, clearance, half);
    if (!at) return std::nullopt;
    return Placed("Obstacles", *at, half + clearance,
                  {{"prefab", "Post"}, {"name", r.layout.NextName("Post", r.ally)}, {"transform", At(*at)}},
                  Footprint::Around(*at, half));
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
    const std::optional<engine::Vec2> at = r.FindPlace(half, clearance, half);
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

float DistanceToBox(engine::Vec2 a, engine::Vec2 b, const Footprint& box) {
    float nearest = std::numeric_limits<float>::infinity();
    constexpr int kSteps = 200;
    for (int i = 0; i <= kSteps; ++i) {
        const engine::Vec2 p = a + (b - a) * (static_cast<float>(i) / kSteps);
        const engine::Vec2 d = glm::max(glm::max(box.min - p, p - box.max), engine::Vec2(0));
        nearest = std::min(nearest, glm::length(d));
    }
    return nearest;
}

std::optional<engine::Vec2> PieceRequest::FindPlace(engine::Vec2 halfSize, engine::Vec2 clearance,
                                                    engine::Vec2 bodyHalf, engine::Vec2 bodyOffset) const {
    const engine::Vec2 ground = halfSize + clearance;
    const bool obstacle = ally && (bodyHalf.x > 0 || bodyHalf.y > 0);
    auto fits = [&](engine::Vec2 place) {
        if (!layout.Free(Footprint::Around(place, ground))) return false;
        return !obstacle ||
               DistanceToBox(layout.AllyHead(), layout.allyLeader,
                             Footprint::Around(place + bodyOffset, bodyHalf)) >= kStraightWayClearance;
    };
    if (at) return fits(*at) ? at : std::nullopt;
    // Beside the straight way: "on_line" within 0.3 of it, "off_line": [a, b] that far to either side.
    const Spread offLine =
        entry.value("on_line", false) ? Spread{0, 0.3} : Spread::Read(entry, "off_line", {-1, -1});
    const bool onLine = offLine.low >= 0;
    const engine::Vec2 leader = ally ? layout.allyLeader : layout.enemyLeader;
    const engine::Vec2 anchor = ally ? layout.allyAnchor : layout.enemyAnchor;
    // "along": [a, b]: that share of the way from the leader to his rope's anchor; "beside": "left" or
    // "right" of the straight way (world x), rather than either.
    const std::optional<Spread> along =
        entry.contains("along") ? std::optional<Spread>(Spread::Read(entry, "along", {})) : std::nullopt;
    const std::string beside = entry.value("beside", "");
    if (!beside.empty() && beside != "left" && beside != "right")
        throw std::invalid_argument("\"beside\" is \"left\" or \"right\", not '" + beside + "'");
    const float minX = area.left + halfSize.x, maxX = area.right - halfSize.x;
    std::uniform_real_distribution<float> x(minX, maxX);
    std::uniform_real_distribution<float> z(area.nearZ, area.farZ);
    if (!(minX < maxX)) return std::nullopt;
    for (int i = 0; i < kPlaceTries; ++i) {
        engine::Vec2 place(x(random), z(random));
        if (along) {
            place.y = leader.y + (anchor.y - leader.y) * static_cast<float>(along->Draw(random));
            if (place.y < area.nearZ || place.y > area.farZ) continue;
        }
        if (onLine) {
            const float t =
                std::fabs(anchor.y - leader.y) > 1e-3f ? (place.y - leader.y) / (anchor.y - leader.y) : 0;
            const double side = beside == "left"                                   ? -1.0
                                : beside == "right"                                ? 1.0
                                : std::uniform_int_distribution<int>(0, 1)(random) ? 1.0
                                                                                   : -1.0;
            place.x = leader.x + (anchor.x - leader.x) * t + static_cast<float>(side * offLine.Draw(random));
            if (place.x < minX || place.x > maxX) continue;
        }
        if (fits(place)) return place;
    }
    return std::nullopt;
}

const std::vector<PieceKind>& PieceKinds() {
    static const std::vector<PieceKind> kinds = {
        {"gate", Gate},
        {"post", Post},
        {"wall", Wall},
        {"pair", Pair},
        {"moving_post", MovingPost},
        {"turning_wall", TurningWall},
    };
    return kinds;
}

const PieceKind* FindPieceKind(const std::string& name) {
    for (const PieceKind& kind : PieceKinds())
        if (kind.name == name) return &kind;
    return nullptr;
}

}  // namespace haul::levels
