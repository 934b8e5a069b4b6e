#include "platform/engine/physics_world.h"

#include "platform/engine/registry.h"

namespace haul::engine {

void RegisterPhysicsTypes(ComponentRegistry& components) { (void)components; }

}  // namespace haul::engine
