#pragma once
// The scene component that drives a TimeService from the engine's frame loop: every frame while it is active
// and enabled, each registered updater gets the (scaled) time since the last frame.

#include "framework/utils/time_service.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::framework {

class TimeServiceMono : public engine::Behaviour {
    HAUL_COMPONENT(TimeServiceMono, engine::Behaviour);

public:
    // Forward to the component's own service; updaters are not owned.
    void Register(IUpdater* obj) { _timeService.Register(obj); }
    void UnRegister(IUpdater* obj) { _timeService.UnRegister(obj); }

    TimeService& Service() { return _timeService; }

    void OnFrame() override;

private:
    TimeService _timeService;
};

}  // namespace haul::framework
