/*
 * Collects the overlay sources registered with a scene and has them append their elements to one
 * list, lowest order first, so later elements cover earlier ones.
 */
#include "platform/engine/components/overlay.h"

#include <algorithm>

#include "platform/engine/objects/enabled_list.h"

namespace haul::engine {

void Overlay::AddSource(Scene& scene, IOverlaySource* source) {
    if (source) EnabledList<IOverlaySource>::Of(scene).Add(source);
}

void Overlay::RemoveSource(Scene& scene, IOverlaySource* source) {
    EnabledList<IOverlaySource>::Of(scene).Remove(source);
}

std::vector<IOverlaySource*> Overlay::SourcesOf(const Scene& scene) {
    // Sorting a copy leaves the enabling order intact, which the stable sort relies on for ties.
    std::vector<IOverlaySource*> out = EnabledList<IOverlaySource>::In(scene);
    std::stable_sort(out.begin(), out.end(), [](const IOverlaySource* a, const IOverlaySource* b) {
        return a->OverlayOrder() < b->OverlayOrder();
    });
    return out;
}

void Overlay::Build(const Scene& scene, std::vector<OverlayItem>& out) {
    for (IOverlaySource* s : SourcesOf(scene))
        s->BuildOverlay(out);
}

}  // namespace haul::engine
