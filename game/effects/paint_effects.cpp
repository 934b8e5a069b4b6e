/*
 * Paints splats by sending a ray straight down from a component with that component's brush. Both
 * components prepare the brush once, at start or on waking, and each later paint call picks the
 * channel first.
 */
#include "game/effects/paint_effects.h"

#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/paint/painter.h"

namespace haul::game {

void SetUpSplatBrush(paint::Brush& brush, engine::Engine& engine) {
    // A brush with its own texture keeps its columns and rows; only the scale is overwritten for
    // every brush.
    if (!brush.SplatTexture) {
        brush.SplatTexture = engine.resources().Load<engine::Texture>(PaintHelper::kSplatsResource);
        if (!brush.SplatTexture)
            engine.log().Warning(std::string("no \"") + PaintHelper::kSplatsResource +
                                 "\" texture: splats paint round");
        brush.Columns = 4;
        brush.Rows = 4;
    }
    brush.SplatScale = 4;
}

void PaintHelper::OnSyncStart() {
    SetUpSplatBrush(Brush, engine());
}

void PaintHelper::Paint(bool IsEnemy) {
    Brush.PaintChannel = IsEnemy ? 0 : 1;
    engine::Random& random = engine().random();
    engine::Vec3 origin = Position();
    origin.x += random.Range(-1.0f, 1.0f);
    origin.z += random.Range(-1.0f, 1.0f);
    paint::Paint(scene(), engine::Ray{origin, engine::vec3::down}, Brush);
    if (_particleSystem) _particleSystem->Play();
}

void CharacterEffect::OnWake() {
    SetUpSplatBrush(Brush, engine());
}

void CharacterEffect::PlayEffects(StateType type) {
    Brush.PaintChannel = type == StateType::Ally ? 0 : 1;
    // Set again on each call, so a texture given by content is read as 4 x 4 here too.
    Brush.Columns = 4;
    Brush.Rows = 4;
    paint::Paint(scene(), engine::Ray{transform().Position(), engine::vec3::down}, Brush);
}

}  // namespace haul::game
