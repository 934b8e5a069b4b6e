/*
 * Registers the drawing components and the material asset type under the names that content files
 * use. Register also runs a type's Reflect where it has one, and the Field calls in there
 * instantiate the value readers that field_traits.h supplies.
 */
#include "platform/engine/components/field_traits.h"
#include "platform/engine/components/font.h"
#include "platform/engine/components/light.h"
#include "platform/engine/components/mesh_renderer.h"
#include "platform/engine/components/particle_system.h"
#include "platform/engine/components/registry.h"
#include "platform/engine/components/world_text.h"

HAUL_ENUM_NAMES(haul::engine::MeshKind, "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad");

namespace haul::engine {

void RegisterRenderingTypes(ComponentRegistry& components, AssetRegistry& assets) {
    components.Register<MeshRenderer>("MeshRenderer");
    components.Register<TubeRenderer>("TubeRenderer");
    components.Register<ParticleSystem>("ParticleSystem");
    components.Register<Light>("Light");
    components.Register<WorldText>("WorldText");
    assets.Register<Material>("Material");
}

}  // namespace haul::engine
