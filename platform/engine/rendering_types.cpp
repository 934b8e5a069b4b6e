#include "platform/engine/registry.h"

namespace haul::engine {

void RegisterRenderingTypes(ComponentRegistry& components, AssetRegistry& assets) {
    (void)components;
    (void)assets;
}

}  // namespace haul::engine
