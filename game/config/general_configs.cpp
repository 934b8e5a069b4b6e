/*
 * Supplies the tuning record, falling back to one shared default instance on null.
 */
#include "game/config/general_configs.h"

namespace haul::game {

const GeneralConfigs& TuningOf(const Configs* configs) {
    static const GeneralConfigs defaults;
    return configs && configs->GeneralConfigs ? *configs->GeneralConfigs : defaults;
}

}  // namespace haul::game
