/*
 * Keeps one process-wide list of overlay sources and, for a given scene, has the sources reporting
 * that scene append their items to the caller's vector by ascending OverlayOrder, equal orders
 * staying in list order.
 */
#include "platform/engine/overlay.h"

#include <algorithm>

namespace haul::engine {
namespace {
std::vector<IOverlaySource*>& Sources() {
    static std::vector<IOverlaySource*> sources;
    return sources;
}
}  // namespace

void Overlay::AddSource(IOverlaySource* source) {
    if (!source) return;
    // Keeps a source listed once; adding it again moves it to the end.
    RemoveSource(source);
    Sources().push_back(source);
}

void Overlay::RemoveSource(IOverlaySource* source) {
    auto& list = Sources();
    list.erase(std::remove(list.begin(), list.end(), source), list.end());
}

std::vector<IOverlaySource*> Overlay::SourcesOf(const Scene* scene) {
    std::vector<IOverlaySource*> out;
    for (IOverlaySource* s : Sources())
        if (s->OverlayScene() == scene) out.push_back(s);
    std::stable_sort(out.begin(), out.end(), [](const IOverlaySource* a, const IOverlaySource* b) {
        return a->OverlayOrder() < b->OverlayOrder();
    });
    return out;
}

void Overlay::Build(const Scene* scene, std::vector<OverlayItem>& out) {
    // Loops over a copied list, so sources may register or unregister meanwhile.
    for (IOverlaySource* s : SourcesOf(scene))
        s->BuildOverlay(out);
}

}  // namespace haul::engine
