#include "tools/levels/route.h"

#include <cmath>
#include <stdexcept>

#include "app/autopilot.h"

namespace haul::levels {
namespace {

// To a hundredth, as written (a division, so that 6.64 reads 6.64).
double Round(double value) {
    return std::round(value * 100) / 100;
}

// Pixels are given to the engine as they will be written, so a script plays exactly what was played.
engine::Vec2 WrittenPixels(engine::Vec2 at) {
    return engine::Vec2(static_cast<float>(Round(at.x)), static_cast<float>(Round(at.y)));
}

const char* PointerName(engine::InputEvent::Kind kind) {
    switch (kind) {
        case engine::InputEvent::Kind::PointerDown:
            return "down";
        case engine::InputEvent::Kind::PointerUp:
            return "up";
        default:
            return "move";
    }
}

}  // namespace

nlohmann::json Route::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const engine::Vec2& p : points)
        list.push_back({Round(p.x), Round(p.y)});
    return {{"points", list}};
}

Route Route::FromJson(const nlohmann::json& json) {
    if (!json.is_object() || !json.contains("points") || !json["points"].is_array())
        throw std::invalid_argument("a route is {\"points\": [[x, z], ...]}");
    Route route;
    for (const nlohmann::json& p : json["points"]) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
            !std::isfinite(p[0].get<double>()) || !std::isfinite(p[1].get<double>()))
            throw std::invalid_argument("a route's point is [x, z], two numbers: " + p.dump());
        route.points.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
    return route;
}

nlohmann::json ScriptJson(const std::vector<TimedEvent>& events) {
    nlohmann::json list = nlohmann::json::array();
    for (const TimedEvent& e : events) {
        nlohmann::json entry = {{"t", e.seconds},
                                {"pointer", PointerName(e.event.kind)},
                                {"x", Round(e.event.position.x)},
                                {"y", Round(e.event.position.y)}};
        list.push_back(entry);
    }
    return {{"events", list}};
}

RouteDrag::RouteDrag(engine::Engine& engine, Route route) {
    app::AutopilotOptions options;
    options.levels = 1;
    // The points as a route file writes them, so a route read back plays exactly what was played.
    options.route.emplace();
    for (const engine::Vec2& p : route.points)
        options.route->emplace_back(static_cast<float>(Round(p.x)), static_cast<float>(Round(p.y)));
    _autopilot = std::make_unique<app::Autopilot>(engine, std::move(options));
}

RouteDrag::~RouteDrag() = default;

void RouteDrag::EventsForFrame(uint64_t frame, double seconds, std::vector<engine::InputEvent>& out) {
    if (_released) return;
    std::vector<engine::InputEvent> events;
    _autopilot->EventsForFrame(frame, seconds, events);
    for (size_t i = 0; i < events.size(); ++i) {
        engine::InputEvent& e = events[i];
        if (e.kind > engine::InputEvent::Kind::PointerUp) continue;
        // Given as a script will hold it: a hundredth of a pixel, a tenth of a millisecond.
        e.position = WrittenPixels(e.position);
        e.time = std::round((e.time >= 0 ? e.time : seconds) * 1e4) / 1e4;
        out.push_back(e);
        _played.push_back({e.time, e});
        using Kind = engine::InputEvent::Kind;
        // The start card's tap is a press and a release in one frame; the drag's press is let go later.
        if (e.kind == Kind::PointerDown)
            _pressed = _pressed || i + 1 == events.size() || events[i + 1].kind != Kind::PointerUp;
        if (e.kind == Kind::PointerUp && _pressed) {
            _released = true;
            return;
        }
    }
}

}  // namespace haul::levels
