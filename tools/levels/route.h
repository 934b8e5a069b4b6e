#pragma once
// A drag route over the field and the hand that plays it.
//
// A route is the points on the ground (world x and z) that the finger passes through between the press on the
// ally rope end and the ally leader: the press and the leader are the level's, the points in between are the
// route's. RouteDrag plays a route the way a player would: it taps the start card, waits for the camera to come
// to rest at its start station, presses on the rope end, moves the pointer along the route at a steady speed,
// one report a frame, onto the leader, and lets go once the rope has hooked him (or a moment after the pointer
// arrived). Everything it gives the engine is kept, so a played route can be written as an input script that
// plays the same drag again.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/input.h"

namespace haul::game {
class AllyFirstCharacter;
class AllyRopeHead;
}  // namespace haul::game
namespace haul::framework {
class StartMenu;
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

// One input event of a played drag and the frame it applied in.
struct TimedEvent {
    uint64_t frame = 0;
    engine::InputEvent event;
};

// An input script of these events: {"events": [{"frame": f, "pointer": "down", "x": .., "y": ..}, ...]}.
nlohmann::json ScriptJson(const std::vector<TimedEvent>& events);

class RouteDrag : public engine::IInputSource {
public:
    // World units a second the pointer travels (as the autopilot's random drags do), and seconds before the
    // start tap (a person looks first).
    static constexpr float kPointerSpeed = 48.0f;
    static constexpr double kTapAt = 0.5;
    // Seconds the pointer rests on the leader before it lets go without a hook.
    static constexpr double kHoldOnLeader = 0.5;

    // The route's points are played to a hundredth of a unit, as a route file holds them.
    RouteDrag(engine::Engine& engine, Route route);

    void EventsForFrame(uint64_t frame, std::vector<engine::InputEvent>& out) override;

    // Everything given to the engine so far.
    const std::vector<TimedEvent>& Played() const { return _played; }
    // The pointer has been let go after the drag.
    bool Released() const { return _phase == Phase::Done; }
    // The drag's path in the world: the rope end, the route's points, the leader (empty before the press).
    const std::vector<engine::Vec3>& Path() const { return _path; }

private:
    enum class Phase { WaitForTap, WaitForCamera, Dragging, OnLeader, Done };

    void Emit(uint64_t frame, engine::InputEvent::Kind kind, engine::Vec2 at,
              std::vector<engine::InputEvent>& out);
    bool FindViews();
    bool ToScreen(const engine::Vec3& world, engine::Vec2& out) const;
    bool Hooked() const;
    // Where the pointer is on the path after `distance` world units; false past its end.
    bool PointAt(float distance, engine::Vec3& at) const;

    engine::Engine& _engine;
    Route _route;
    Phase _phase = Phase::WaitForTap;
    engine::Ref<framework::StartMenu> _menu;
    engine::Ref<game::AllyRopeHead> _head;
    engine::Ref<game::AllyFirstCharacter> _leader;
    engine::Vec3 _cameraAt{0};
    engine::Quat _cameraTurn{1, 0, 0, 0};
    uint64_t _tapFrame = 0, _pressFrame = 0, _arrivedFrame = 0;
    engine::Vec2 _pointer{0};
    std::vector<engine::Vec3> _path;
    std::vector<TimedEvent> _played;
};

}  // namespace haul::levels
