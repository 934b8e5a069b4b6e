#include "app/autopilot.h"

#include "app/touch_targets.h"
#include "framework/flow/start_menu.h"
#include "game/character/first_character.h"
#include "game/rope/rope_handler.h"
#include "game/rope/rope_head.h"

namespace haul::app {
namespace {

// Frames the autopilot waits on a new scene before tapping, as a person would look first.
constexpr uint64_t kStartDelay = 30;
// Frames a drag takes from the head to the leader.
constexpr uint64_t kDragFrames = 45;
// A drag that has not hooked after this long is let go and tried again.
constexpr uint64_t kDragTimeout = 300;
// Frames between presses on the result screen, so that one press cannot count twice.
constexpr uint64_t kResultDelay = 30;

template <class T>
T* FindActive(engine::Scene& scene) {
    return scene.FindComponent<T>();
}

bool ToScreen(const engine::Vec3& world, engine::Vec2& out) {
    const std::optional<engine::Vec2> point = ScreenPoint(world);
    if (point) out = *point;
    return point.has_value();
}

}  // namespace

void Autopilot::Press(std::vector<engine::InputEvent>& out, engine::Vec2 at) {
    out.push_back({engine::InputEvent::Kind::PointerDown, at, engine::Key::Unknown});
    _pointerDown = true;
    _pointer = at;
}

void Autopilot::Move(std::vector<engine::InputEvent>& out, engine::Vec2 at) {
    out.push_back({engine::InputEvent::Kind::PointerMove, at, engine::Key::Unknown});
    _pointer = at;
}

void Autopilot::Release(std::vector<engine::InputEvent>& out, engine::Vec2 at) {
    out.push_back({engine::InputEvent::Kind::PointerUp, at, engine::Key::Unknown});
    _pointerDown = false;
    _pointer = at;
}

bool Autopilot::PressButtonOfResult(std::vector<engine::InputEvent>& out) {
    engine::Scene* scene = _engine.ActiveScene();
    const std::optional<engine::Vec2> button = scene ? ResultButton(*scene) : std::nullopt;
    if (!button) return false;
    // Press now, release on the next frame: the button acts on the release over it.
    Press(out, *button);
    _releasePending = true;
    return true;
}

void Autopilot::EventsForFrame(uint64_t frame, std::vector<engine::InputEvent>& out) {
    engine::Scene* scene = _engine.ActiveScene();
    if (!scene) return;
    if (scene->Serial() != _sceneSerial) {
        _sceneSerial = scene->Serial();
        _sceneFrame = 0;
        _phase = _levelsLeft > 0 ? Phase::WaitForStart : Phase::Done;
        _phaseFrame = frame;
        _attempts = 0;
        if (_pointerDown) Release(out, _pointer);
    }
    ++_sceneFrame;
    const engine::Vec2 centre(_engine.screen().width * 0.5f, _engine.screen().height * 0.5f);

    switch (_phase) {
        case Phase::WaitForStart: {
            auto* menu = FindActive<framework::StartMenu>(*scene);
            if (!menu) {
                // No start screen (the boot scene, or one that has started): go on to the rope.
                if (_sceneFrame > kStartDelay) _phase = Phase::WaitForRope;
                return;
            }
            if (_sceneFrame < kStartDelay) return;
            Press(out, centre);
            Release(out, centre);
            _phase = Phase::WaitForRope;
            _phaseFrame = frame;
            return;
        }
        case Phase::WaitForRope: {
            auto* head = FindActive<game::AllyRopeHead>(*scene);
            auto* leader = FindActive<game::AllyFirstCharacter>(*scene);
            if (!head || !leader || !head->RopeHandler) return;
            if (head->RopeHandler->State == game::RopeState::Attached ||
                head->RopeHandler->State == game::RopeState::Pull) {
                _phase = Phase::WaitForResult;
                return;
            }
            if (!head->EnabledMove() || frame < _phaseFrame + 10) return;
            engine::Vec2 at;
            if (!ToScreen(head->transform().Position(), at)) return;
            Press(out, at);
            _dragFrom = at;
            _phase = Phase::Dragging;
            _phaseFrame = frame;
            ++_attempts;
            return;
        }
        case Phase::Dragging: {
            auto* head = FindActive<game::AllyRopeHead>(*scene);
            auto* leader = FindActive<game::AllyFirstCharacter>(*scene);
            engine::Vec2 target;
            if (!head || !leader || !ToScreen(leader->transform().Position(), target)) {
                Release(out, _pointer);
                _phase = Phase::WaitForRope;
                return;
            }
            const bool hooked = head->RopeHandler && head->RopeHandler->State == game::RopeState::Attached;
            const uint64_t elapsed = frame - _phaseFrame;
            if (hooked || elapsed > kDragTimeout) {
                Release(out, _pointer);
                _phase = hooked ? Phase::WaitForResult : Phase::WaitForRope;
                _phaseFrame = frame;
                return;
            }
            const float t = std::min(1.0f, static_cast<float>(elapsed) / static_cast<float>(kDragFrames));
            Move(out, _dragFrom + (target - _dragFrom) * t);
            return;
        }
        case Phase::WaitForResult:
            if (_releasePending) {
                Release(out, _pointer);
                _releasePending = false;
                return;
            }
            if (frame < _phaseFrame + kResultDelay) return;
            if (PressButtonOfResult(out)) {
                ++_levelsPlayed;
                --_levelsLeft;
                _phaseFrame = frame;
            }
            return;
        case Phase::Done:
            return;
    }
}

}  // namespace haul::app
