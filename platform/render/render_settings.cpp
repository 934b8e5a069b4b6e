#include "platform/render/render_settings.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace haul::render {
namespace {
std::vector<RenderSettings*>& EnabledSettings() {
    static std::vector<RenderSettings*> list;
    return list;
}
void Forget(RenderSettings* s) {
    auto& list = EnabledSettings();
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
}
}  // namespace

RenderSettings* RenderSettings::Current() {
    engine::Engine* engine = engine::Engine::Current();
    for (RenderSettings* s : EnabledSettings())
        if ((!engine || &s->scene() == engine->ActiveScene()) && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

void RenderSettings::OnEnable() {
    Forget(this);
    EnabledSettings().push_back(this);
}
void RenderSettings::OnDisable() {
    Forget(this);
}
RenderSettings::~RenderSettings() {
    Forget(this);
}

}  // namespace haul::render
