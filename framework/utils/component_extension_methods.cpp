/*
 * Destroys or re-parents the direct children of a transform, walking a copy of the child list.
 */
#include "framework/utils/component_extension_methods.h"

namespace haul::framework::ComponentExtensionMethods {

void DestroyChildrens(engine::Transform& parent) {
    const std::vector<engine::Transform*> children = parent.Children();
    for (engine::Transform* child : children)
        parent.scene().Destroy(&child->object());
}

void MoveChildrens(engine::Transform& from, engine::Transform& to) {
    // SetParent takes the child away from `from`, so the walk must not depend on its live list.
    const std::vector<engine::Transform*> children = from.Children();
    for (engine::Transform* child : children)
        child->SetParent(&to, true);
}

}  // namespace haul::framework::ComponentExtensionMethods
