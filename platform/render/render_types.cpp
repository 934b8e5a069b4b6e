/*
 * Ties the renderer's component types to their registered names; a registry knows them from here
 * only after RegisterRenderTypes has run on it.
 */
#include "platform/render/render_types.h"
#include "platform/engine/components/field_traits.h"

#include "platform/engine/components/registry.h"
#include "platform/render/render_settings.h"
#include "platform/render/trigger_on_start.h"

namespace haul::render {

void RegisterRenderTypes(engine::ComponentRegistry& components) {
    components.Register<RenderSettings>("RenderSettings");
    components.Register<TriggerOnStart>("TriggerOnStart");
}

}  // namespace haul::render
