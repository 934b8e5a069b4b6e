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

// Frames the autopilot waits on a new scene before tapping, as a person would look first.
constexpr uint64_t kStartDelay = 30;
// Frames a drag takes from the head to the leader.
constexpr uint64_t kDragFrames = 45;
// A drag that has not hooked after this long is let go and tried again.
constexpr uint64_t kDragTimeout = 300;
// Frames between presses on the result screen, so that one press cannot count twice.
constexpr uint64_t kResultDelay = 30;
// World units the pointer travels per frame along a random route: a little less than the head can follow.
constexpr float kRouteSpeed = 0.8f;

bool ToScreen(const engine::Scene& scene, const engine::Vec3& world, engine::Vec2& out) {
    engine::Camera* camera = engine::Camera::Main(scene);
    if (!camera) return false;
    engine::Vec3 s = camera->WorldToScreenPoint(world);
    if (s.z <= 0) return false;
    out = engine::Vec2(s.x, s.y);
    return true;
}

}  // namespace

Autopilot::Autopilot(engine::Engine& engine, AutopilotOptions options)
    : _engine(engine),
      _options(std::move(options)),
      _levelsLeft(_options.levels),
      _random(_options.randomRoute.value_or(0)) {}

bool Autopilot::LoadRoute(int buildIndex) {
    _script.clear();
    if (_options.routeDir.empty() || buildIndex < 1) return false;
    const std::filesystem::path file =
        _options.routeDir / ("level" + std::to_string(buildIndex) + "-win.json");
    engine::ScriptBounds bounds;
    bounds.lastFrame = _options.lastRouteFrame;
    try {
        _script = engine::ScriptedInput::FromFile(file, bounds).Events();
    } catch (const engine::FileError& e) {
        if (e.Problem() != engine::FileProblem::Missing) throw;
        throw engine::ContentError(file.string(), "",
                                   "no winning route for level " + std::to_string(buildIndex));
    }
    return true;
}

void Autopilot::PlanRandomRoute(const engine::Vec3& head, const engine::Vec3& leader) {
    _route.clear();
    _route.push_back(head);
    std::uniform_int_distribution<int> count(2, 4);
    const float nearZ = std::min(head.z, leader.z) + 1, farZ = std::max(head.z, leader.z) - 1;
    std::uniform_real_distribution<float> x(kFieldLeft, kFieldRight), z(nearZ, std::max(nearZ, farZ));
    for (int i = count(_random); i > 0; --i)
        _route.push_back(engine::Vec3(x(_random), head.y, z(_random)));
    _route.push_back(leader);
}

bool Autopilot::PointOnRoute(uint64_t elapsed, engine::Vec3& at) const {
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

void Autopilot::EnterScene(engine::Scene& scene, uint64_t frame, std::vector<engine::InputEvent>& out) {
    _sceneSerial = scene.Serial();
    _sceneFrame = 0;
    _phase = _levelsLeft > 0 ? Phase::WaitForStart : Phase::Done;
    _phaseFrame = frame;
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

void Autopilot::EventsForFrame(uint64_t frame, std::vector<engine::InputEvent>& out) {
    engine::Scene* scene = _engine.ActiveScene();
    if (!scene) return;
    if (scene->Serial() != _sceneSerial) EnterScene(*scene, frame, out);
    ++_sceneFrame;
    switch (_phase) {
        case Phase::WaitForStart:
            return WaitForStart(frame, out);
        case Phase::WaitForRope:
            return WaitForRope(frame, out);
        case Phase::Dragging:
            return Drag(frame, out);
        case Phase::PlayingRoute:
            return PlayRoute(frame, out);
        case Phase::WaitForResult:
            return WaitForResult(frame, out);
        case Phase::Done:
            return;
    }
}

void Autopilot::WaitForStart(uint64_t frame, std::vector<engine::InputEvent>& out) {
    if (!Active(_views.menu)) {
        // No start screen (the boot scene, or one that has started): go on to the rope.
        if (_sceneFrame > kStartDelay) _phase = Phase::WaitForRope;
        return;
    }
    if (_sceneFrame < kStartDelay) return;
    const engine::Vec2 centre(_engine.screen().width * 0.5f, _engine.screen().height * 0.5f);
    Press(out, centre);
    Release(out, centre);
    _phase = Phase::WaitForRope;
    _phaseFrame = frame;
}

void Autopilot::WaitForRope(uint64_t frame, std::vector<engine::InputEvent>& out) {
    game::AllyRopeHead* head = Active(_views.head);
    game::AllyFirstCharacter* leader = Active(_views.leader);
    if (!head || !leader || !head->RopeHandler) return;
    if (head->RopeHandler->State == game::RopeState::Attached ||
        head->RopeHandler->State == game::RopeState::Pull) {
        _phase = Phase::WaitForResult;
        return;
    }
    if (!head->EnabledMove() || frame < _phaseFrame + 10) return;
    engine::Vec2 at;
    if (!ToScreen(head->scene(), head->transform().Position(), at)) return;
    Press(out, at);
    _dragFrom = at;
    _route.clear();
    if (_options.randomRoute) PlanRandomRoute(head->transform().Position(), leader->transform().Position());
    _phase = Phase::Dragging;
    _phaseFrame = frame;
    ++_attempts;
}

void Autopilot::Drag(uint64_t frame, std::vector<engine::InputEvent>& out) {
    game::AllyRopeHead* head = Active(_views.head);
    game::AllyFirstCharacter* leader = Active(_views.leader);
    engine::Vec2 target;
    if (!head || !leader || !ToScreen(leader->scene(), leader->transform().Position(), target)) {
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
    if (!_route.empty()) {
        engine::Vec3 world;
        PointOnRoute(elapsed, world);
        engine::Vec2 at;
        if (ToScreen(leader->scene(), world, at)) Move(out, at);
        return;
    }
    const float t = std::min(1.0f, static_cast<float>(elapsed) / static_cast<float>(kDragFrames));
    Move(out, _dragFrom + (target - _dragFrom) * t);
}

void Autopilot::PlayRoute(uint64_t frame, std::vector<engine::InputEvent>& out) {
    // The script's frames count from the level's first frame.
    if (auto it = _script.find(_sceneFrame); it != _script.end())
        for (const engine::InputEvent& e : it->second) {
            out.push_back(e);
            _pointerDown = e.kind == engine::InputEvent::Kind::PointerDown ||
                           (_pointerDown && e.kind != engine::InputEvent::Kind::PointerUp);
            _pointer = e.position;
        }
    if (_script.empty() || _sceneFrame >= _script.rbegin()->first) {
        _phase = Phase::WaitForResult;
        _phaseFrame = frame;
    }
}

void Autopilot::WaitForResult(uint64_t frame, std::vector<engine::InputEvent>& out) {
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
}

}  // namespace haul::app
