#pragma once
// A drag route over the field and the hand that plays it.
//
// A route is the points on the ground (world x and z) that the finger passes through between the press on the
// ally rope end and the ally leader: the press and the leader are the level's, the points in between are the
// route's. RouteDrag plays a route as the autopilot plays its random drags (app/autopilot.h), in time: it taps
// the start card, presses on the rope end once the camera rests, moves the pointer along the route at the
// random drags' speed, reported at 60 Hz of the input clock, onto the leader, and lets go once the rope has
// hooked him (or gives up). Everything it gives the engine is kept, to a hundredth of a pixel and a tenth of
// a millisecond, so a played route can be written as an input script in seconds that plays the same drag
// again at any frame rate.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/input.h"

namespace haul::app {
class Autopilot;
}

namespace haul::levels {

struct Route {
    std::vector<engine::Vec2> points;  // world (x, z) between the rope end and the leader

    // {"points": [[x, z], ...]} with two decimals.
    nlohmann::json ToJson() const;
    // Throws std::invalid_argument naming what is wrong.
    static Route FromJson(const nlohmann::json& json);
    bool operator==(const Route&) const = default;
};

// One input event of a played drag and the input clock's time it applied at.
struct TimedEvent {
    double seconds = 0;
    engine::InputEvent event;
};

// An input script of these events, in seconds: {"events": [{"t": 2.35, "pointer": "down", "x": .., "y": ..}, ...]}.
nlohmann::json ScriptJson(const std::vector<TimedEvent>& events);

class RouteDrag : public engine::IInputSource {
public:
    // The route's points are played to a hundredth of a unit, as a route file holds them.
    RouteDrag(engine::Engine& engine, Route route);
    ~RouteDrag() override;

    void EventsForFrame(uint64_t frame, double seconds, std::vector<engine::InputEvent>& out) override;

    // Everything given to the engine so far.
    const std::vector<TimedEvent>& Played() const { return _played; }
    // The pointer has been let go after the drag (it hooked, or gave up).
    bool Released() const { return _released; }

private:
    std::unique_ptr<app::Autopilot> _autopilot;
    bool _pressed = false, _released = false;
    std::vector<TimedEvent> _played;
};

}  // namespace haul::levels
