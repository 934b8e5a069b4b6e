#pragma once
// Paint splats on the ground below a component: PaintHelper paints at a small random offset and plays a burst;
// CharacterEffect paints straight below a character, its paint channel chosen by the character's side. (The two
// map the sides onto the channels in opposite ways; both are kept as they are, since content picks the look.)

#include "framework/di/injected_mono.h"
#include "game/common/shared_types.h"
#include "platform/engine/components/particle_system.h"
#include "platform/paint/brush.h"

namespace haul::game {

class PaintHelper : public framework::InjectedMono {
    HAUL_COMPONENT(PaintHelper, framework::InjectedMono);

public:
    static constexpr const char* kSplatsResource = "splats";
    paint::Brush Brush;

    void OnSyncStart() override;
    // Channel 0 for the enemy, 1 otherwise; the ray starts within a 2 x 2 square around the component.
    void Paint(bool IsEnemy);

    template <class B>
    static void Reflect(B& type) {
        type.Field("Brush", &PaintHelper::Brush)
            .Method("PaintAlly", &PaintHelper::PaintAlly)
            .Method("PaintEnemy", &PaintHelper::PaintEnemy);
    }

private:
    void PaintAlly() { Paint(false); }
    void PaintEnemy() { Paint(true); }
    framework::GetChild<engine::ParticleSystem> _particleSystem;
};

class CharacterEffect : public engine::Behaviour {
    HAUL_COMPONENT(CharacterEffect, engine::Behaviour);

public:
    paint::Brush Brush;

    void OnWake() override;
    // Channel 0 for the ally, 1 for the enemy, always with a 4 x 4 atlas, straight below the component.
    void PlayEffects(StateType type);

    template <class B>
    static void Reflect(B& type) {
        type.Field("Brush", &CharacterEffect::Brush);
    }
};

// Brush setup shared by both: the "splats" atlas (4 x 4) from the resources when the brush has no texture of
// its own, scale 4.
void SetUpSplatBrush(paint::Brush& brush, engine::Engine& engine);

}  // namespace haul::game
