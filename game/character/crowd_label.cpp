#include "game/character/crowd_label.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/character/characters_system.h"
#include "game/character/first_character.h"
#include "platform/engine/components/camera.h"
#include "platform/engine/components/font.h"
#include "platform/engine/engine.h"

namespace haul::game {

namespace {
// The share of the picture's height kept clear between a label and the edge it is held off.
constexpr float kEdgeMargin = 0.01f;
}  // namespace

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

void CrowdLabel::FitToScreen(engine::WorldText& text) {
    engine::Transform& place = text.transform();
    if (!_hasRestPosition) {
        _restPosition = place.LocalPosition();
        _hasRestPosition = true;
    }
    place.SetLocalPosition(_restPosition);
    const engine::Camera* camera = engine::Camera::Main(scene());
    if (!camera) return;
    const float depth = camera->WorldToScreenPoint(place.Position()).z;
    if (depth <= camera->NearClip) return;
    // The world height the screen shows at that depth, over the text's own scale.
    const float visible = 2.0f * depth * std::tan(glm::radians(camera->FieldOfView) * 0.5f);
    const float scale = place.LossyScale().y;
    text.Size = ScreenHeight * visible / (scale > 1e-6f ? scale : 1.0f);
    KeepInPicture(text, *camera);
}

void CrowdLabel::KeepInPicture(engine::WorldText& text, const engine::Camera& camera) const {
    const engine::Font* font = engine().fonts().Default(text.Bold);
    const float width = static_cast<float>(camera.PixelWidth()),
                height = static_cast<float>(camera.PixelHeight());
    if (!font || text.Content.empty() || !(width > 0) || !(height > 0)) return;
    const engine::Transform& view = camera.transform();
    engine::Vec2 low(INFINITY), high(-INFINITY);
    for (const engine::Vec3& corner : text.WorldCorners(*font, view.Right(), view.Up())) {
        const engine::Vec3 p = camera.WorldToScreenPoint(corner);
        if (p.z <= camera.NearClip) return;
        low = glm::min(low, engine::Vec2(p));
        high = glm::max(high, engine::Vec2(p));
    }
    // How far, in pixels, the box has to move to lie inside the picture with a margin; a box larger than the
    // picture keeps its lower left corner in.
    const float margin = kEdgeMargin * height;
    auto into = [margin](float lo, float hi, float size) {
        if (lo < margin) return margin - lo;
        if (hi > size - margin) return std::max(size - margin - hi, margin - lo);
        return 0.0f;
    };
    const engine::Vec2 shift(into(low.x, high.x, width), into(low.y, high.y, height));
    if (shift == engine::Vec2(0)) return;
    // A pixel at the text's depth, in world units (the box faces the camera, so it moves as one).
    const float depth = camera.WorldToScreenPoint(text.transform().Position()).z;
    const float unit = 2.0f * depth * std::tan(glm::radians(camera.FieldOfView) * 0.5f) / height;
    text.transform().SetPosition(text.transform().Position() +
                                 (view.Right() * shift.x + view.Up() * shift.y) * unit);
}

}  // namespace haul::game
