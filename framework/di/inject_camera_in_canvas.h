#pragma once
// Gives the canvas on this object the framework camera holder's camera as its rendering camera.

#include "framework/di/camera_handler.h"
#include "framework/di/injected_mono.h"
#include "platform/ui/canvas.h"

namespace haul::framework {

class InjectCameraInCanvas : public InjectedMono {
    HAUL_COMPONENT(InjectCameraInCanvas, InjectedMono);

public:
    void OnSyncStart() override {
        if (_canvas && _cameraHandler) _canvas->SetWorldCamera(_cameraHandler->Camera.Get());
    }

private:
    In<CameraHandler> _cameraHandler;
    Get<ui::Canvas> _canvas;
};

}  // namespace haul::framework
