#pragma once
// The autopilot: plays by itself through the same per-frame input a player gives. It taps the start screen,
// presses on the ally rope head and drags it onto the ally leader, and presses next (or replay) on the result
// screen, level after level.

#include <cstdint>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"

namespace haul::app {

class Autopilot : public engine::IInputSource {
public:
    // `levels`: how many results to get through before it stops pressing next.
    Autopilot(engine::Engine& engine, int levels) : _engine(engine), _levelsLeft(levels) {}

    void EventsForFrame(uint64_t frame, std::vector<engine::InputEvent>& out) override;
    int LevelsPlayed() const { return _levelsPlayed; }

private:
    enum class Phase { WaitForStart, WaitForRope, Dragging, WaitForResult, Done };

    void Press(std::vector<engine::InputEvent>& out, engine::Vec2 at);
    void Move(std::vector<engine::InputEvent>& out, engine::Vec2 at);
    void Release(std::vector<engine::InputEvent>& out, engine::Vec2 at);
    bool PressButtonOfResult(std::vector<engine::InputEvent>& out);

    engine::Engine& _engine;
    int _levelsLeft;
    int _levelsPlayed = 0;
    uint64_t _sceneSerial = 0;
    uint64_t _sceneFrame = 0;  // frames since the scene was entered
    Phase _phase = Phase::WaitForStart;
    uint64_t _phaseFrame = 0;
    bool _pointerDown = false;
    bool _releasePending = false;
    engine::Vec2 _pointer{0};
    engine::Vec2 _dragFrom{0};
    int _attempts = 0;
};

}  // namespace haul::app
