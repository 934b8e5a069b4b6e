/*
 * Registers the camera and animator components by name, then passes the same component registry on
 * to the physics and rendering registrations, the latter also taking the asset registry.
 */
#include "platform/engine/components/animator.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/components/field_traits.h"
#include "platform/engine/engine.h"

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
