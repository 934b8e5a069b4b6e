#pragma once

#include "platform/engine/components/registry_fwd.h"

namespace haul::framework {

// Registers the framework's component and asset types with the engine's registries.
void RegisterFrameworkTypes(engine::ComponentRegistry& components, engine::AssetRegistry& assets);

}  // namespace haul::framework
