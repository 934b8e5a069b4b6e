#include "game/character/crowd_label.h"

#include <cmath>
#include <string>

#include "game/character/characters_system.h"
#include "game/character/first_character.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/engine.h"

namespace haul::game {

int CrowdLabel::Count() const {
    if (!_leader || !_characters) return 0;
    if (!_characters->Data(_leader->Side())) return 0;
    return _characters->StandingFollowers(_leader->Side()) + 1;
}

void CrowdLabel::OnAfterUpdates() {
    engine::WorldText* text = _text.Get();
    if (!text) return;
    const int count = Count();
    if (count != _shown) {
        _shown = count;
        text->SetText(count > 0 ? engine().strings().Format(kCountKey, {{"n", std::to_string(count)}})
                                : std::string());
    }
    FitToScreen(*text);
}

void CrowdLabel::FitToScreen(engine::WorldText& text) const {
    const engine::Camera* camera = engine::Camera::Main(scene());
    if (!camera) return;
    const float depth = camera->WorldToScreenPoint(text.transform().Position()).z;
    if (depth <= camera->NearClip) return;
    // The world height the screen shows at that depth, over the text's own scale.
    const float visible = 2.0f * depth * std::tan(glm::radians(camera->FieldOfView) * 0.5f);
    const float scale = text.transform().LossyScale().y;
    text.Size = ScreenHeight * visible / (scale > 1e-6f ? scale : 1.0f);
}

}  // namespace haul::game
