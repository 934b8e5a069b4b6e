#include "tools/levels/route.h"

#include <cmath>
#include <stdexcept>

#include "framework/flow/start_menu.h"
#include "game/character/first_character.h"
#include "game/rope/rope_handler.h"
#include "game/rope/rope_head.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/scene_object.h"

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

template <class T>
T* Active(const engine::Ref<T>& view) {
    T* t = view.Get();
    return t && t->object().ActiveInHierarchy() ? t : nullptr;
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
        nlohmann::json entry = {{"frame", e.frame},
                                {"pointer", PointerName(e.event.kind)},
                                {"x", Round(e.event.position.x)},
                                {"y", Round(e.event.position.y)}};
        list.push_back(entry);
    }
    return {{"events", list}};
}

RouteDrag::RouteDrag(engine::Engine& engine, Route route) : _engine(engine), _route(std::move(route)) {
    // The points as a route file writes them, so a route read back plays exactly what was played.
    for (engine::Vec2& p : _route.points)
        p = engine::Vec2(static_cast<float>(Round(p.x)), static_cast<float>(Round(p.y)));
}

bool RouteDrag::FindViews() {
    engine::Scene* scene = _engine.ActiveScene();
    if (!scene) return false;
    if (!_menu) _menu = scene->FindComponent<framework::StartMenu>();
    if (!_head) _head = scene->FindComponent<game::AllyRopeHead>();
    if (!_leader) _leader = scene->FindComponent<game::AllyFirstCharacter>();
    return _head && _leader && engine::Camera::Main(*scene);
}

bool RouteDrag::ToScreen(const engine::Vec3& world, engine::Vec2& out) const {
    const engine::Camera* camera = engine::Camera::Main(*_engine.ActiveScene());
    if (!camera) return false;
    const engine::Vec3 s = camera->WorldToScreenPoint(world);
    if (s.z <= 0) return false;
    out = engine::Vec2(s.x, s.y);
    return true;
}

bool RouteDrag::Hooked() const {
    const game::AllyRopeHead* head = _head.Get();
    const game::RopeHandler* handler = head ? head->RopeHandler.Get() : nullptr;
    return handler &&
           (handler->State == game::RopeState::Attached || handler->State == game::RopeState::Pull);
}

bool RouteDrag::PointAt(float distance, engine::Vec3& at) const {
    for (size_t i = 0; i + 1 < _path.size(); ++i) {
        const float leg = glm::length(_path[i + 1] - _path[i]);
        if (distance <= leg) {
            at = _path[i] + (_path[i + 1] - _path[i]) * (leg > 0 ? distance / leg : 0.0f);
            return true;
        }
        distance -= leg;
    }
    at = _path.back();
    return false;
}

void RouteDrag::Emit(uint64_t frame, engine::InputEvent::Kind kind, engine::Vec2 at,
                     std::vector<engine::InputEvent>& out) {
    const engine::InputEvent event{kind, WrittenPixels(at), engine::Key::Unknown};
    out.push_back(event);
    _played.push_back({frame, event});
    _pointer = event.position;
}

void RouteDrag::EventsForFrame(uint64_t frame, std::vector<engine::InputEvent>& out) {
    if (_phase == Phase::Done || !FindViews()) return;
    const double seconds = static_cast<double>(frame - 1) * _engine.Options().headlessFrameTime;
    const engine::Transform& camera = engine::Camera::Main(*_engine.ActiveScene())->transform();
    switch (_phase) {
        case Phase::WaitForTap: {
            if (seconds + 1e-9 < kTapAt) return;
            // The start card takes a tap anywhere; a level without one starts by itself.
            if (Active(_menu)) {
                const engine::Vec2 centre(static_cast<float>(_engine.screen().width) * 0.5f,
                                          static_cast<float>(_engine.screen().height) * 0.5f);
                Emit(frame, engine::InputEvent::Kind::PointerDown, centre, out);
                Emit(frame, engine::InputEvent::Kind::PointerUp, centre, out);
            }
            _tapFrame = frame;
            _cameraAt = camera.Position();
            _cameraTurn = camera.Rotation();
            _phase = Phase::WaitForCamera;
            return;
        }
        case Phase::WaitForCamera: {
            // The camera glides to its start station after the tap: the route is drawn on the field once it
            // rests, so the pixels of the script mean the same points whenever they are played.
            const bool resting = camera.Position() == _cameraAt && camera.Rotation() == _cameraTurn;
            _cameraAt = camera.Position();
            _cameraTurn = camera.Rotation();
            if (!resting || frame < _tapFrame + 2 || !_head->EnabledMove()) return;
            const engine::Vec3 head = _head->transform().Position();
            const engine::Vec3 leader = _leader->transform().Position();
            _path = {head};
            for (const engine::Vec2& p : _route.points)
                _path.emplace_back(p.x, head.y, p.y);
            _path.emplace_back(leader.x, head.y, leader.z);
            engine::Vec2 at;
            if (!ToScreen(head, at)) return;
            Emit(frame, engine::InputEvent::Kind::PointerDown, at, out);
            _pressFrame = frame;
            _phase = Phase::Dragging;
            return;
        }
        case Phase::Dragging: {
            if (Hooked()) break;
            const float distance =
                kPointerSpeed * static_cast<float>(static_cast<double>(frame - _pressFrame) *
                                                   _engine.Options().headlessFrameTime);
            engine::Vec3 world;
            const bool before = PointAt(distance, world);
            engine::Vec2 at;
            if (ToScreen(world, at)) Emit(frame, engine::InputEvent::Kind::PointerMove, at, out);
            if (!before) {
                _arrivedFrame = frame;
                _phase = Phase::OnLeader;
            }
            return;
        }
        case Phase::OnLeader: {
            const double resting =
                static_cast<double>(frame - _arrivedFrame) * _engine.Options().headlessFrameTime;
            if (!Hooked() && resting + 1e-9 < kHoldOnLeader) return;
            break;
        }
        case Phase::Done:
            return;
    }
    Emit(frame, engine::InputEvent::Kind::PointerUp, _pointer, out);
    _phase = Phase::Done;
}

}  // namespace haul::levels
