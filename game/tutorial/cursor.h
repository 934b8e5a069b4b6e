#pragma once
// The hand cursor of the tutorial overlays, on a screen-space UI object: a hand image and a ring around it.
// A press swells the ring to one and a half times its size and fades it to 0.2 over ClickTime; a release
// takes it back to its size and full alpha, from wherever the press got it to.

#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/tween/tween_handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace haul::game {

class Cursor : public engine::Behaviour {
    HAUL_COMPONENT(Cursor, engine::Behaviour);

public:
    static constexpr float ClickTime = 0.4f;

    void OnWake() override;

    void ClickDown();
    void ClickUp();
    // Puts the cursor at the pointer's screen position.
    void SetPosition();

    template <class B>
    static void Reflect(B& type) {
        type.Field("_hand", &Cursor::_hand).Field("_ring", &Cursor::_ring);
    }

private:
    void RingTo(engine::Vec2 size, float alpha);

    engine::Ref<engine::SceneObject> _hand;
    engine::Ref<engine::SceneObject> _ring;
    engine::Ref<ui::RectTransform> _ringRect;
    engine::Ref<ui::RectTransform> _rect;
    engine::Vec2 _startRing{0};
    engine::Vec2 _maxRing{0};
    engine::Ref<ui::Image> _ringImg;
    tween::TweenHandle _ringScale;
    tween::TweenHandle _ringFade;
};

}  // namespace haul::game
