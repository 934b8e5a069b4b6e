#include "game/game_types.h"

#include "framework/framework_types.h"
#include "game/config/general_configs.h"
#include "game/config/publishing_config.h"

namespace haul::game {

void RegisterGameTypes(engine::Engine& engine) {
    engine::ComponentRegistry& components = engine.components();
    engine::AssetRegistry& assets = engine.assets();
    framework::RegisterFrameworkTypes(components, assets);

    components.Register<Configs>("Configs");
    components.Register<FPSDisplay>("FPSDisplay");
    assets.Register<GeneralConfigs>("GeneralConfigs");
    assets.Register<VantorPublishingConfig>("VantorPublishingConfig");
}

}  // namespace haul::game
