#include "game/tutorial/tutorial_ui.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/flow/start_menu.h"
#include "framework/signals/signal_bus.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/engine/time/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"

namespace haul::game {

void TutorialUi::OnSyncStart() {
    if (SignalBus) SignalBus->Sub<framework::OnStartLevel>(this, &TutorialUi::OnStart);
}

bool TutorialUi::ShowTutorial() const {
    return _tutorialPoints && engine().prefs().GetInt(std::string(TutorialId), 0) == 0;
}

engine::SceneObject* TutorialUi::Overlay() const {
    if (!_cursor) return nullptr;
    engine::Transform* parent = _cursor->transform().Parent();
    return parent ? &parent->object() : &_cursor->object();
}

void TutorialUi::OnStart() {
    if (!ShowTutorial() || !_cursor) return;
    _routine = StartRoutine(ShowRoutine());
    StartRoutine(ClickWaitRoutine());
}

std::optional<std::pair<engine::Vec3, engine::Quat>> TutorialUi::CameraPose() const {
    const engine::Camera* camera = engine::Camera::Main(scene());
    if (!camera) return std::nullopt;
    return std::pair(camera->transform().Position(), camera->transform().Rotation());
}

void TutorialUi::PlaceCursor(engine::Vec3 point) {
    // Through the rectangle, so that a layout of an element that has not been laid out yet keeps the move.
    if (auto* rect = _cursor->GetComponent<ui::RectTransform>()) rect->SetScreenPosition(engine::Vec2(point));
    _cursor->transform().SetPosition(point);
}

engine::Routine TutorialUi::ShowRoutine() {
    // The level's start sends the camera gliding to its station, and the points are projected at each cycle's
    // start: the lesson waits until the camera holds still, or its first press would point where the rope
    // end was. The overlay shows with that first press.
    co_await engine::NextFrame{};
    for (auto pose = CameraPose();;) {
        co_await engine::NextFrame{};
        const auto now = CameraPose();
        if (now == pose) break;
        pose = now;
    }
    if (engine::SceneObject* overlay = Overlay()) overlay->SetActive(true);
    for (;;) {
        const std::vector<engine::Vec3> points =
            _tutorialPoints ? _tutorialPoints->UiPoints() : std::vector<engine::Vec3>{};
        if (_cursor && !points.empty()) {
            PlaceCursor(points.front());
            _cursor->ClickDown();
            co_await engine::WaitSeconds(_clickTime);
            if (_cursor) tween::Path(_cursor->transform(), points, _pathTime, tween::PathType::Linear, 10);
            co_await engine::WaitSeconds(_pathTime);
            if (_cursor) _cursor->ClickUp();
            co_await engine::WaitSeconds(_clickTime);
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine TutorialUi::ClickWaitRoutine() {
    // The level starts on the release of the start tap; when that tap went down and up within one frame,
    // its press is still this frame's, and it is not the player's answer to the tutorial. A press on the rope
    // end that started the level is: it is the first drag.
    const uint64_t startFrame = time().frameCount;
    const framework::StartMenu* menu = _startMenu.Get();
    const bool startedByPress = menu && menu->StartedByPress();
    for (;;) {
        const engine::Input& in = input();
        // A player on the keys or a pad answers with them (the start's own key is the start frame's).
        const bool answered =
            in.PointerPressed() || in.AnyKeyOrPadPressed() || glm::length(in.LeftStick()) > kStickAnswer;
        if (answered && (time().frameCount != startFrame || startedByPress)) {
            if (_routine) StopRoutine(_routine);
            if (engine::SceneObject* overlay = Overlay()) overlay->SetActive(false);
            engine().prefs().SetInt(std::string(TutorialId), 1);
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace haul::game
