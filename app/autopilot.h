#pragma once
// The autopilot: plays by itself through the same per-frame input a player gives. It taps the start screen,
// presses on the ally rope head (once the camera has come to the start station) and drags it onto the ally
// leader, and presses next (or replay, after a loss) on the result screen, level after level. How it drags:
//   - by default straight from the rope end to the leader;
//   - with a random route (a seed), a plausible drag by a player who tries something: from the rope end
//     through two to four random points of the ally half of the field, then onto the leader;
//   - with a route folder, each level's winning script (level<N>-win.json, N the level's build index), its
//     frames and seconds counted from the level's first frame; the autopilot only presses the result button
//     itself.
// It plays in time, not in frames: its waits are seconds of the input clock, and a drag's pointer moves at
// its own speed and is reported at 60 Hz of that clock, so a slow frame carries every position since the
// frame before. The same seed plays the same drag at any frame rate.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <vector>

#include "platform/engine/core/ref.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/scripted_input.h"

namespace haul::framework {
class FinishView;
class StartMenu;
}  // namespace haul::framework

namespace haul::game {
class AllyFirstCharacter;
class AllyRopeHead;
}  // namespace haul::game

namespace haul::app {

struct AutopilotOptions {
    int levels = 1;                       // how many results to get through before it stops pressing
    std::filesystem::path routeDir;       // empty: no scripted routes
    std::optional<uint64_t> randomRoute;  // seed of the random routes
    // A route of one's own: the points (world x and z) the drag passes between the rope end and the leader,
    // played as a random route is (the level tools play their routes so); in place of the random points.
    // An empty one goes straight from the rope end to the leader at a random route's speed.
    std::optional<std::vector<engine::Vec2>> route;
    uint64_t lastRouteFrame =
        engine::ScriptBounds::kAnyRun;  // of a route's frames, counted from the level's first
};

class Autopilot : public engine::IInputSource {
public:
    Autopilot(engine::Engine& engine, AutopilotOptions options);

    void EventsForFrame(uint64_t frame, double seconds, std::vector<engine::InputEvent>& out) override;
    int LevelsPlayed() const { return _levelsPlayed; }

    // Where a random route goes on the ally half of the field (world x and z).
    static constexpr float kFieldLeft = -7.5f, kFieldRight = -0.5f;
    // World units a second the pointer travels along a random route: a little less than the head follows.
    static constexpr float kRouteSpeed = 48.0f;
    // How often a drag reports the pointer, in the input clock's seconds.
    static constexpr double kReportRate = 60.0;

private:
    enum class Phase { WaitForStart, WaitForRope, Dragging, PlayingRoute, WaitForResult, Done };

    // The parts of the scene it looks at, found once when it enters the scene.
    struct SceneViews {
        engine::Ref<framework::StartMenu> menu;
        engine::Ref<game::AllyRopeHead> head;
        engine::Ref<game::AllyFirstCharacter> leader;
        std::vector<engine::Ref<framework::FinishView>> results;
    };
    void EnterScene(engine::Scene& scene, std::vector<engine::InputEvent>& out);
    // The view while it lives on an active object.
    template <class T>
    static T* Active(const engine::Ref<T>& view);

    // What each phase does in a frame.
    void WaitForStart(std::vector<engine::InputEvent>& out);
    void WaitForRope(std::vector<engine::InputEvent>& out);
    void Drag(std::vector<engine::InputEvent>& out);
    void PlayRoute(std::vector<engine::InputEvent>& out);
    void WaitForResult(std::vector<engine::InputEvent>& out);

    // The drag's path over the field: from the rope end, through the route's or the random points, to the
    // leader.
    void PlanRoute(const engine::Vec3& head, const engine::Vec3& leader);
    // Where the pointer is on the path `elapsed` seconds into the drag; false once past its end.
    bool PointOnRoute(double elapsed, engine::Vec3& at) const;
    // Where the drag's pointer is `elapsed` seconds after its press; false when it cannot be placed.
    bool DragPoint(double elapsed, engine::Vec2& at) const;
    // Seconds since the scene was entered, and since the phase began.
    double SceneTime() const { return _now - _sceneStart; }
    double PhaseTime() const { return _now - _phaseStart; }
    // The level's winning script from the route folder, if it has one for this scene.
    bool LoadRoute(int buildIndex);

    void Press(std::vector<engine::InputEvent>& out, engine::Vec2 at);
    void Move(std::vector<engine::InputEvent>& out, engine::Vec2 at);
    void Release(std::vector<engine::InputEvent>& out, engine::Vec2 at);
    bool PressButtonOfResult(std::vector<engine::InputEvent>& out);

    engine::Engine& _engine;
    AutopilotOptions _options;
    int _levelsLeft;
    int _levelsPlayed = 0;
    uint64_t _sceneSerial = 0;
    uint64_t _sceneFrame = 0;  // frames since the scene was entered: 1 in its first
    double _now = 0;           // the input clock of this frame
    double _sceneStart = 0;    // ... and of the scene's first frame
    Phase _phase = Phase::WaitForStart;
    double _phaseStart = 0;
    uint64_t _reported = 0;  // pointer reports of the drag so far
    bool _pointerDown = false;
    bool _releasePending = false;
    engine::Vec2 _pointer{0};
    engine::Vec2 _dragFrom{0};
    int _attempts = 0;
    SceneViews _views;
    std::mt19937_64 _random;
    std::vector<engine::Vec3> _route;              // world points of a random route
    std::optional<engine::ScriptedInput> _script;  // the level's winning route, in its own frames and seconds
};

}  // namespace haul::app
