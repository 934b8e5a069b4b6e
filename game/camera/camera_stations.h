#pragma once
// The camera's stations: a content asset lists the pose of each station, and the camera glides between them as
// the level goes on (to Start when it begins, to Battle when both leaders have finished).

#include <memory>
#include <optional>
#include <vector>

#include "framework/di/injected_mono.h"
#include "framework/flow/start_menu.h"
#include "game/common/shared_types.h"
#include "platform/engine/resources/asset.h"

namespace haul::game {

class Configs;

struct PositionData {
    CameraPositionId PositionId = CameraPositionId::Initial;
    engine::Vec3 Rotation{0};  // world Euler angles, degrees
    engine::Vec3 Position{0};
};

class CameraPositions : public engine::Asset {
public:
    std::vector<PositionData> Positions;

    // The first entry for the station, else the first entry of the list; nullopt for an empty list.
    std::optional<PositionData> GetPosition(CameraPositionId cameraPositionId) const;
    // Replaces every entry of the station by one new entry at the end of the list.
    void SetPosition(CameraPositionId positionId, const engine::Vec3& rotation, const engine::Vec3& position);

    template <class B>
    static void Reflect(B& type) {
        type.Field("Positions", &CameraPositions::Positions);
    }
};

// The game's camera mover, on the camera object. It also fits the camera's field of view to the screen's
// shape every frame (see camera_framing.h), starting from the field of view the camera was authored with.
class CameraHandler : public framework::InjectedMono {
    HAUL_COMPONENT(CameraHandler, framework::InjectedMono);

public:
    void OnSyncStart() override;
    void OnFrame() override;
    // Authoring: records the camera's current pose as the station `_positionId`.
    void SetCameraData();
    // Glides to the station (Cam2Time for Battle, Cam1Time otherwise) with the tweens' default ease, on the
    // fixed steps' clock: the camera stands in the same place at the same moment at any frame rate (the glide
    // to the start station from the moment the level started). A move that starts while an earlier one runs
    // takes over from where the camera is. An empty table leaves the camera where it is (and says so).
    void MoveTo(CameraPositionId id);
    // One fixed step of the glide.
    void OnPhysicsStep() override;

    template <class B>
    static void Reflect(B& type) {
        type.Field("_cameraPositions", &CameraHandler::_cameraPositions)
            .Field("_positionId", &CameraHandler::_positionId)
            .Method("SetCameraData", &CameraHandler::SetCameraData);
    }

private:
    void OnSetCameraPosition(game::OnSetCameraPosition signal);
    void OnStartLevel();
    void FitToScreen();

    struct Glide {
        engine::Vec3 fromPosition, toPosition;
        engine::Quat fromRotation, toRotation;
        double start;  // on the fixed steps' clock
        float seconds;
    };

    std::shared_ptr<CameraPositions> _cameraPositions;
    std::optional<Glide> _glide;
    framework::Find<framework::StartMenu> _startMenu;
    CameraPositionId _positionId = CameraPositionId::Initial;
    framework::In<Configs> _configs;
    float _authoredFieldOfView = 0;  // 0 until the first fit reads it from the camera
};

}  // namespace haul::game

#include "game/common/content_names.h"
#include "platform/engine/components/registry_fwd.h"

// A station in content: {"PositionId": "Battle", "Rotation": [40, 0, 0], "Position": [0, 20, -12]}.
template <>
struct haul::engine::FieldTraits<haul::game::PositionData> {
    static haul::game::PositionData Parse(const nlohmann::json& v, const LoadContext& ctx);
};
