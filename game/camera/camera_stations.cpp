/*
 * Turns level signals into a timed camera glide between stored poses, and keeps the field of view
 * fitted to the screen. Both signal handlers end in MoveTo, which looks up the station and fills
 * _glide. OnPhysicsStep then reads _glide against the fixed clock, poses the transform and clears
 * it on arrival. The field of view is handled apart from this, once per frame.
 */
#include "game/camera/camera_stations.h"

#include "platform/engine/components/field_traits.h"

#include <algorithm>

#include "framework/flow/start_menu.h"
#include "game/camera/camera_framing.h"
#include "game/config/general_configs.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_runner.h"

namespace haul::game {

std::optional<PositionData> CameraPositions::GetPosition(CameraPositionId cameraPositionId) const {
    for (const PositionData& p : Positions)
        if (p.PositionId == cameraPositionId) return p;
    if (Positions.empty()) return std::nullopt;
    return Positions.front();
}

void CameraPositions::SetPosition(CameraPositionId positionId, const engine::Vec3& rotation,
                                  const engine::Vec3& position) {
    // Erasing first keeps one entry per station, so GetPosition's first match is the new pose.
    // Re-recording the front entry moves it to the back and so changes GetPosition's fallback.
    std::erase_if(Positions, [positionId](const PositionData& p) { return p.PositionId == positionId; });
    Positions.push_back(PositionData{positionId, rotation, position});
}

void CameraHandler::OnSyncStart() {
    // Comes before the bus check, so a camera without a signal bus is fitted too.
    FitToScreen();
    if (!SignalBus) return;
    SignalBus->Sub<game::OnSetCameraPosition>(this, &CameraHandler::OnSetCameraPosition);
    SignalBus->Sub<framework::OnStartLevel>(this, &CameraHandler::OnStartLevel);
}

void CameraHandler::OnFrame() {
    FitToScreen();
}

void CameraHandler::FitToScreen() {
    engine::Camera* camera = object().GetComponent<engine::Camera>();
    if (!camera) return;
    // Read once, because the next line overwrites the camera's value. At aspect 0.5 an authored 60
    // becomes about 66 degrees; fitting that result again would give about 72, growing every
    // frame.
    if (!(_authoredFieldOfView > 0)) _authoredFieldOfView = camera->FieldOfView;
    camera->FieldOfView = FieldOfViewFor(_authoredFieldOfView, camera->Aspect());
}

void CameraHandler::OnSetCameraPosition(game::OnSetCameraPosition signal) {
    MoveTo(signal.PositionID);
}
void CameraHandler::OnStartLevel() {
    MoveTo(CameraPositionId::Start);
    // From the moment the finger that started the level lifted, whatever the frame rate.
    if (const framework::StartMenu* menu = _startMenu.Get(); menu && _glide)
        _glide->start = engine().FixedClockOf(menu->StartedAt());
}

void CameraHandler::MoveTo(CameraPositionId id) {
    std::optional<PositionData> station = _cameraPositions ? _cameraPositions->GetPosition(id) : std::nullopt;
    if (!station) {
        engine().log().Warning("camera " + object().Path() + " has no stations to move to");
        return;
    }
    const GeneralConfigs& tuning = TuningOf(_configs);
    const float seconds = id == CameraPositionId::Battle ? tuning.Cam2Time : tuning.Cam1Time;
    _glide = Glide{transform().Position(), station->Position,
                   transform().Rotation(), engine::EulerToQuat(station->Rotation),
                   engine().FixedClock(),  seconds};
}

void CameraHandler::OnPhysicsStep() {
    if (!_glide) return;
    // A 2 second glide begun 0.5 seconds ago gives 0.25. A duration of zero or less skips the
    // division and arrives in one step.
    const float t = _glide->seconds > 0
                        ? static_cast<float>((engine().FixedClock() - _glide->start) / _glide->seconds)
                        : 1.0f;
    // The glide's start may still lie ahead of the fixed clock; until it is passed the camera
    // keeps its pose.
    if (t <= 0) return;
    const float e = tween::Evaluate(tween::TweenRunner::For(engine()).DefaultEase(), std::min(t, 1.0f));
    transform().SetPosition(glm::mix(_glide->fromPosition, _glide->toPosition, e));
    transform().SetRotation(glm::slerp(_glide->fromRotation, _glide->toRotation, e));
    // Tested after the pose is written, so the last step still lands before later steps leave the
    // transform alone.
    if (t >= 1) _glide.reset();
}

void CameraHandler::SetCameraData() {
    if (!_cameraPositions) return;
    // Rotation goes before position; both are Vec3, so swapped arguments would still compile.
    _cameraPositions->SetPosition(_positionId, transform().EulerAngles(), transform().Position());
}

}  // namespace haul::game

haul::game::PositionData haul::engine::FieldTraits<haul::game::PositionData>::Parse(const nlohmann::json& v,
                                                                                    const LoadContext& ctx) {
    if (!v.is_object()) ctx.Fail("a station is {\"PositionId\", \"Rotation\", \"Position\"}");
    // Keys absent from the object keep these defaults: station Initial, zero rotation and zero
    // position.
    haul::game::PositionData p;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() == "PositionId")
            p.PositionId = FieldTraits<haul::game::CameraPositionId>::Parse(it.value(), ctx);
        else if (it.key() == "Rotation")
            p.Rotation = FieldTraits<Vec3>::Parse(it.value(), ctx);
        else if (it.key() == "Position")
            p.Position = FieldTraits<Vec3>::Parse(it.value(), ctx);
        else
            ctx.Fail("a station has no field \"" + it.key() + "\"");
    }
    return p;
}
