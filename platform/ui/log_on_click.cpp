#include "platform/ui/log_on_click.h"

#include "platform/engine/log.h"

namespace haul::ui {

void LogOnClick::Log() {
    ++Count;
    engine::Log::Info(Message);
}

}  // namespace haul::ui
