/*
 * Puts the engine's component types into the registry under their content names: Camera and
 * Animator directly, physics and rendering through their own functions. Of the two groups,
 * rendering alone also receives the asset registry.
 */
#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/field_traits.h"

namespace haul::engine {

void RegisterPhysicsTypes(ComponentRegistry& components);
void RegisterRenderingTypes(ComponentRegistry& components, AssetRegistry& assets);

void RegisterEngineTypes(ComponentRegistry& components, AssetRegistry& assets) {
    components.Register<Camera>("Camera");
    components.Register<Animator>("Animator");
    RegisterPhysicsTypes(components);
    RegisterRenderingTypes(components, assets);
}

}  // namespace haul::engine
