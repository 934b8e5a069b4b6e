/*
 * Ties each rope component's C++ type to the fixed name it goes by in the registry the caller
 * passes in.
 */
#include "platform/rope/rope_types.h"
#include "platform/engine/components/field_traits.h"

#include "platform/engine/components/registry.h"
#include "platform/rope/length_cursor.h"
#include "platform/rope/rope.h"

namespace haul::rope {

void RegisterRopeTypes(engine::ComponentRegistry& components) {
    components.Register<Rope>("Rope");
    components.Register<LengthCursor>("LengthCursor");
}

}  // namespace haul::rope
