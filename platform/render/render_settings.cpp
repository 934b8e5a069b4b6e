/*
 * Keeps each enabled RenderSettings in its scene's EnabledList, where Current looks for the first
 * active one.
 */
#include "platform/render/render_settings.h"

#include "platform/engine/objects/enabled_list.h"

namespace haul::render {

RenderSettings* RenderSettings::Current(const engine::Scene& scene) {
    for (RenderSettings* s : engine::EnabledList<RenderSettings>::In(scene))
        if (s->IsActiveAndEnabled()) return s;
    return nullptr;
}

void RenderSettings::OnEnable() {
    engine::EnabledList<RenderSettings>::Of(scene()).Add(this);
}
void RenderSettings::OnDisable() {
    engine::EnabledList<RenderSettings>::Of(scene()).Remove(this);
}
RenderSettings::~RenderSettings() {
    // Removed here too, so the list holds no pointer to a destroyed object.
    engine::EnabledList<RenderSettings>::Of(scene()).Remove(this);
}

}  // namespace haul::render
