/*
 * Counts each call, then writes the current message to the engine's log.
 */
#include "platform/ui/log_on_click.h"

#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"

namespace haul::ui {

void LogOnClick::Log() {
    ++Count;
    engine().log().Info(Message);
}

}  // namespace haul::ui
