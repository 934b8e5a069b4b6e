/*
 * Makes PaintableSurface known to the component registry, under the name that content uses to ask
 * for it.
 */
#include "platform/paint/paint_types.h"
#include "platform/engine/components/field_traits.h"

#include "platform/engine/components/registry.h"
#include "platform/paint/paintable_surface.h"

namespace haul::paint {

void RegisterPaintTypes(engine::ComponentRegistry& components) {
    components.Register<PaintableSurface>("PaintableSurface");
}

}  // namespace haul::paint
