#pragma once

namespace haul::engine {
class ComponentRegistry;
}

namespace haul::paint {

// Registers "PaintableSurface" for content.
void RegisterPaintTypes(engine::ComponentRegistry& components);

}  // namespace haul::paint
