#pragma once
// Registers the renderer's component types with a component registry: "RenderSettings" and "TriggerOnStart".

namespace haul::engine {
class ComponentRegistry;
}

namespace haul::render {

void RegisterRenderTypes(engine::ComponentRegistry& components);

}  // namespace haul::render
