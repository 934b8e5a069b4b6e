#include "platform/engine/mesh_renderer.h"

namespace haul::engine {

Material& MeshRenderer::MaterialInstance() {
    if (!_instance) _instance = SharedMaterial ? std::make_shared<Material>(*SharedMaterial) : std::make_shared<Material>();
    return *_instance;
}

}  // namespace haul::engine
