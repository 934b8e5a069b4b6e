#include "platform/engine/components/world_text.h"

#include "platform/engine/engine.h"
#include "platform/engine/objects/enabled_list.h"

namespace haul::engine {

const std::vector<WorldText*>& WorldText::EnabledTexts(const Scene& scene) {
    return EnabledList<WorldText>::In(scene);
}

void WorldText::OnWake() {
    if (!Key.empty()) Content = engine().strings().Get(Key);
}

void WorldText::OnEnable() {
    EnabledList<WorldText>::Of(scene()).Add(this);
}

void WorldText::OnDisable() {
    EnabledList<WorldText>::Of(scene()).Remove(this);
}

WorldText::~WorldText() {
    EnabledList<WorldText>::Of(scene()).Remove(this);
}

}  // namespace haul::engine
