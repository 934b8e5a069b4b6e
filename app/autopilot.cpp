#include "app/autopilot.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/core/content_error.h"
#include "platform/engine/files/file_reader.h"
#include "platform/engine/input/scripted_input.h"
#include "platform/engine/objects/scene.h"

#include "framework/flow/finish_level.h"
#include "framework/flow/start_menu.h"
#include "game/character/first_character.h"
#include "game/rope/rope_handler.h"
#include "game/rope/rope_head.h"
#include "platform/engine/components/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace haul::app {
namespace {

// Seconds the autopilot waits on a new scene before tapping, as a person would look first.
constexpr double kStartDelay = 0.5;
// Seconds from a rope at rest again to the next press on the rope end.
constexpr double kRopeDelay = 0.2;
// Seconds from the start tap to the first press: the camera has come to the start station (a glide of
// Cam1Time, a second), so the pixels the drag reports point at the same places whenever the frames fall.
constexpr double kFirstPressDelay = 1.2;
// Seconds a straight drag takes from the head to the leader.
constexpr double kDragTime = 0.75;
// A drag that has not hooked after this long is let go and tried again.
constexpr double kDragTimeout = 5.0;
// Seconds between presses on the result screen, so that one press cannot count twice.
constexpr double kResultDelay = 0.5;
// Half a millisecond: what the clock may fall short of a time that it reaches in theory.
constexpr double kTolerance = engine::ScriptedInput::kTimeTolerance;

// Returns false and leaves `out` as it was when there is no main camera or the point is not in
// front of it. A point behind the camera would still project to some x and y, but not to a place
// one can press.
bool ToScreen(const engine::Scene& scene, const engine::Vec3& world, engine::Vec2& out) {
    engine::Camera* camera = engine::Camera::Main(scene);
    if (!camera) return false;
    engine::Vec3 s = camera->WorldToScreenPoint(world);
    if (s.z <= 0) return false;
    out = engine::Vec2(s.x, s.y);
    return true;
}

}  // namespace

// The level count and the seed are read from the _options member, since the parameter has been
// moved from by then. This relies on _options being declared before _levelsLeft and _random in the
// class.
Autopilot::Autopilot(engine::Engine& engine, AutopilotOptions options)
    : _engine(engine),
      _options(std::move(options)),
      _levelsLeft(_options.levels),
      _random(_options.randomRoute.value_or(0)) {}

bool Autopilot::LoadRoute(int buildIndex) {
    _script.reset();
    if (_options.routeDir.empty() || buildIndex < 1) return false;
    const std::filesystem::path file =
        _options.routeDir / ("level" + std::to_string(buildIndex) + "-win.json");
    engine::ScriptBounds bounds;
    bounds.lastFrame = _options.lastRouteFrame;
    bounds.frameTime = _engine.Options().headlessFrameTime;
    try {
        _script = engine::ScriptedInput::FromFile(file, bounds);
    } catch (const engine::FileError& e) {
        if (e.Problem() != engine::FileProblem::Missing) throw;
        throw engine::ContentError(file.string(), "",
                                   "no winning route for level " + std::to_string(buildIndex));
    }
    return true;
}

void Autopilot::PlanRoute(const engine::Vec3& head, const engine::Vec3& leader) {
    _route.clear();
    _route.push_back(head);
    if (_options.route) {
        for (const engine::Vec2& p : *_options.route)
            _route.emplace_back(p.x, head.y, p.y);
        _route.push_back(leader);
        return;
    }
    std::uniform_int_distribution<int> count(2, 4);
    const float nearZ = std::min(head.z, leader.z) + 1, farZ = std::max(head.z, leader.z) - 1;
    std::uniform_real_distribution<float> x(kFieldLeft, kFieldRight), z(nearZ, std::max(nearZ, farZ));
    for (int i = count(_random); i > 0; --i)
        _route.push_back(engine::Vec3(x(_random), head.y, z(_random)));
    _route.push_back(leader);
}

bool Autopilot::PointOnRoute(double elapsed, engine::Vec3& at) const {
    float left = kRouteSpeed * static_cast<float>(elapsed);
    for (size_t i = 0; i + 1 < _route.size(); ++i) {
        const float leg = glm::length(_route[i + 1] - _route[i]);
        if (left <= leg) {
            at = _route[i] + (_route[i + 1] - _route[i]) * (leg > 0 ? left / leg : 0.0f);
            return true;
        }
        left -= leg;
    }
    at = _route.back();
    return false;
}

void Autopilot::Press(std::vector<engine::InputEvent>& out, engine::Vec2 at) {
    out.push_back({engine::InputEvent::Kind::PointerDown, at, engine::Key::Unknown, _now});
    _pointerDown = true;
    _pointer = at;
}

void Autopilot::Move(std::vector<engine::InputEvent>& out, engine::Vec2 at) {
    out.push_back({engine::InputEvent::Kind::PointerMove, at, engine::Key::Unknown, _now});
    _pointer = at;
}

void Autopilot::Release(std::vector<engine::InputEvent>& out, engine::Vec2 at) {
    out.push_back({engine::InputEvent::Kind::PointerUp, at, engine::Key::Unknown, _now});
    _pointerDown = false;
    _pointer = at;
}

void Autopilot::EnterScene(engine::Scene& scene, std::vector<engine::InputEvent>& out) {
    _sceneSerial = scene.Serial();
    _sceneFrame = 0;
    _sceneStart = _now;
    _phase = _levelsLeft > 0 ? Phase::WaitForStart : Phase::Done;
    _phaseStart = _now;
    _attempts = 0;
    if (_pointerDown) Release(out, _pointer);
    if (_phase == Phase::WaitForStart && LoadRoute(scene.BuildIndex())) _phase = Phase::PlayingRoute;
    // What it looks at, found once: the scene's objects stay (panels show and hide, they are not made anew).
    _views = SceneViews{};
    for (engine::SceneObject* root : scene.Roots()) {
        if (!_views.menu) _views.menu = root->GetComponentInChildren<framework::StartMenu>();
        if (!_views.head) _views.head = root->GetComponentInChildren<game::AllyRopeHead>();
        if (!_views.leader) _views.leader = root->GetComponentInChildren<game::AllyFirstCharacter>();
        for (framework::FinishView* view : root->GetComponentsInChildren<framework::FinishView>())
            _views.results.emplace_back(view);
    }
}

template <class T>
T* Autopilot::Active(const engine::Ref<T>& view) {
    T* t = view.Get();
    return t && t->object().ActiveInHierarchy() ? t : nullptr;
}

// Presses the button of the first result view that is active, shown and has a button with a
// rectangle. False means nothing was pressed, and the caller tries again on the next frame.
bool Autopilot::PressButtonOfResult(std::vector<engine::InputEvent>& out) {
    for (const engine::Ref<framework::FinishView>& ref : _views.results) {
        framework::FinishView* view = Active(ref);
        if (!view || !view->IsShown()) continue;
        ui::Button* button = view->object().GetComponentInChildren<ui::Button>(false);
        ui::RectTransform* rect = button ? button->object().GetComponent<ui::RectTransform>() : nullptr;
        if (!rect) continue;
        // Press now, release on the next frame: the button acts on the release over it.
        const engine::Vec2 at = rect->ScreenRect().Center();
        Press(out, at);
        _releasePending = true;
        return true;
    }
    return false;
}

void Autopilot::EventsForFrame(uint64_t, double seconds, std::vector<engine::InputEvent>& out) {
    _now = seconds;
    engine::Scene* scene = _engine.ActiveScene();
    if (!scene) return;
    if (scene->Serial() != _sceneSerial) EnterScene(*scene, out);
    ++_sceneFrame;
    switch (_phase) {
        case Phase::WaitForStart:
            return WaitForStart(out);
        case Phase::WaitForRope:
            return WaitForRope(out);
        case Phase::Dragging:
            return Drag(out);
        case Phase::PlayingRoute:
            return PlayRoute(out);
        case Phase::WaitForResult:
            return WaitForResult(out);
        case Phase::Done:
            return;
    }
}

void Autopilot::WaitForStart(std::vector<engine::InputEvent>& out) {
    if (!Active(_views.menu)) {
        // No start screen (the boot scene, or one that has started): go on to the rope.
        if (SceneTime() + kTolerance > kStartDelay) _phase = Phase::WaitForRope;
        return;
    }
    if (SceneTime() + kTolerance < kStartDelay) return;
    const engine::Vec2 centre(_engine.screen().width * 0.5f, _engine.screen().height * 0.5f);
    Press(out, centre);
    Release(out, centre);
    _phase = Phase::WaitForRope;
    _phaseStart = _now;
}

void Autopilot::WaitForRope(std::vector<engine::InputEvent>& out) {
    game::AllyRopeHead* head = Active(_views.head);
    game::AllyFirstCharacter* leader = Active(_views.leader);
    if (!head || !leader || !head->RopeHandler) return;
    if (head->RopeHandler->State == game::RopeState::Attached ||
        head->RopeHandler->State == game::RopeState::Pull) {
        _phase = Phase::WaitForResult;
        return;
    }
    if (!head->EnabledMove() || PhaseTime() + kTolerance < (_attempts == 0 ? kFirstPressDelay : kRopeDelay))
        return;
    engine::Vec2 at;
    if (!ToScreen(head->scene(), head->transform().Position(), at)) return;
    Press(out, at);
    _dragFrom = at;
    _route.clear();
    if (_options.randomRoute || _options.route)
        PlanRoute(head->transform().Position(), leader->transform().Position());
    _phase = Phase::Dragging;
    _phaseStart = _now;
    _reported = 0;
    ++_attempts;
}

bool Autopilot::DragPoint(double elapsed, engine::Vec2& at) const {
    game::AllyFirstCharacter* leader = Active(_views.leader);
    game::AllyRopeHead* head = Active(_views.head);
    if (!leader || !head || !engine::Camera::Main(head->scene())) return false;
    // The pixel as the screen showed the place when the finger was there: the head reads it back with the
    // same picture, whatever the frame rate.
    const double when = _engine.FixedClockOf(_phaseStart + elapsed);
    if (!_route.empty()) {
        engine::Vec3 world;
        PointOnRoute(elapsed, world);
        at = head->ScreenPoint(world, when);
        return true;
    }
    const engine::Vec2 target = head->ScreenPoint(leader->transform().Position(), when);
    const float t = static_cast<float>(std::min(1.0, elapsed / kDragTime));
    at = _dragFrom + (target - _dragFrom) * t;
    return true;
}

void Autopilot::Drag(std::vector<engine::InputEvent>& out) {
    game::AllyRopeHead* head = Active(_views.head);
    game::AllyFirstCharacter* leader = Active(_views.leader);
    engine::Vec2 target;
    if (!head || !leader || !ToScreen(leader->scene(), leader->transform().Position(), target)) {
        Release(out, _pointer);
        _phase = Phase::WaitForRope;
        return;
    }
    const bool hooked = head->RopeHandler && head->RopeHandler->State == game::RopeState::Attached;
    if (hooked || PhaseTime() > kDragTimeout) {
        Release(out, _pointer);
        _phase = hooked ? Phase::WaitForResult : Phase::WaitForRope;
        _phaseStart = _now;
        return;
    }
    // Every report due since the frame before: a slow frame carries the whole stretch of the drag.
    for (uint64_t next = _reported + 1; static_cast<double>(next) / kReportRate <= PhaseTime() + kTolerance;
         ++next) {
        engine::Vec2 at;
        if (DragPoint(static_cast<double>(next) / kReportRate, at)) {
            Move(out, at);
            out.back().time = _phaseStart + static_cast<double>(next) / kReportRate;
        }
        _reported = next;
    }
}

void Autopilot::PlayRoute(std::vector<engine::InputEvent>& out) {
    // The script's frames and seconds count from the level's first frame.
    if (_script) {
        const size_t before = out.size();
        _script->EventsForFrame(_sceneFrame, SceneTime(), out);
        for (size_t i = before; i < out.size(); ++i) {
            engine::InputEvent& e = out[i];
            // The script's seconds count from the level's first frame.
            if (e.time >= 0) e.time += _sceneStart;
            _pointerDown = e.kind == engine::InputEvent::Kind::PointerDown ||
                           (_pointerDown && e.kind != engine::InputEvent::Kind::PointerUp);
            if (e.kind <= engine::InputEvent::Kind::PointerUp) _pointer = e.position;
        }
    }
    if (!_script || _script->IsOver(_sceneFrame, SceneTime())) {
        _phase = Phase::WaitForResult;
        _phaseStart = _now;
    }
}

void Autopilot::WaitForResult(std::vector<engine::InputEvent>& out) {
    if (_releasePending) {
        Release(out, _pointer);
        _releasePending = false;
        return;
    }
    if (PhaseTime() + kTolerance < kResultDelay) return;
    if (PressButtonOfResult(out)) {
        ++_levelsPlayed;
        --_levelsLeft;
        _phaseStart = _now;
    }
}

}  // namespace haul::app
