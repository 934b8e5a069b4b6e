#pragma once
// The framework's holder of a camera: a SingleMono on a camera object, offered to the In slots of every
// component (InjectCameraInCanvas gives it to canvases).

#include "framework/di/injected_mono.h"
#include "platform/engine/components/camera.h"

namespace haul::framework {

class CameraHandler : public SingleMono {
    HAUL_COMPONENT(CameraHandler, SingleMono);

public:
    Get<engine::Camera> Camera;
};

}  // namespace haul::framework
