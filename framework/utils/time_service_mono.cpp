/*
 * Passes each frame's delta time on to the service's registered updaters.
 */
#include "framework/utils/time_service_mono.h"

#include "platform/engine/time/time.h"

namespace haul::framework {

void TimeServiceMono::OnFrame() {
    _timeService.UpdateFromMono(time().deltaTime);
}

}  // namespace haul::framework
