/*
 * Gives MeshKind its text names and enters two renderer components and one asset type in the
 * registries under fixed names.
 */
#include "platform/engine/mesh_renderer.h"
#include "platform/engine/registry.h"

HAUL_ENUM_NAMES(haul::engine::MeshKind, "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad");

namespace haul::engine {

void RegisterRenderingTypes(ComponentRegistry& components, AssetRegistry& assets) {
    components.Register<MeshRenderer>("MeshRenderer");
    components.Register<TubeRenderer>("TubeRenderer");
    assets.Register<Material>("Material");
}

}  // namespace haul::engine
