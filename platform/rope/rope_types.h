#pragma once

namespace haul::engine {
class ComponentRegistry;
}

namespace haul::rope {

// Registers "Rope" and "LengthCursor" for content.
void RegisterRopeTypes(engine::ComponentRegistry& components);

}  // namespace haul::rope
