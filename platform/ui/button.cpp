/*
 * Turns a pointer press and release into a button click. The press is latched in one frame and
 * confirmed at release, and both moments demand that the button is interactable and handles the
 * front hit.
 */
#include "platform/ui/button.h"

#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace haul::ui {

Button* ClickHandlerOf(engine::SceneObject& object) {
    // Starts at the object itself, so a hit on a child label reaches its button; inactive buttons
    // are passed over in favour of one further up.
    for (engine::Transform* t = &object.transform(); t; t = t->Parent())
        for (Button* b : t->object().GetComponents<Button>())
            if (b->IsActiveAndEnabled()) return b;
    return nullptr;
}

bool Button::IsInteractable() const {
    if (!Interactable) return false;
    // One enabled, non-interactable group at any level blocks the button; a nearer group cannot
    // lift that.
    for (engine::Transform* t = &transform(); t; t = t->Parent())
        for (CanvasGroup* g : t->object().GetComponents<CanvasGroup>())
            if (g->Enabled() && !g->Interactable) return false;
    return true;
}

bool Button::IsFrontHit() const {
    const std::vector<RaycastResult>& hits = EventSystem::PointerHits(engine());
    // Only the front hit counts, so an unrelated object in front blocks the click.
    if (hits.empty() || !hits.front().Object) return false;
    return ClickHandlerOf(*hits.front().Object) == this;
}

void Button::SetTint(bool pressed) {
    Graphic* graphic = TargetGraphic ? TargetGraphic.Get() : GetComponent<Graphic>();
    if (graphic) graphic->SetStateTint(pressed ? PressedTint : engine::Color(1, 1, 1, 1));
}

void Button::Press() {
    OnClick.Invoke();
    // After the click's own work, so that a control that turns the sound on already ticks.
    if (!ClickSound.empty()) engine().audio().Play(ClickSound);
}

void Button::OnFrame() {
    const engine::Input& in = input();
    if (in.PointerPressed()) {
        _pressed = IsInteractable() && IsFrontHit();
        SetTint(_pressed);
    }
    // Not an else: a press and release within one frame still clicks.
    if (in.PointerReleased()) {
        const bool click = _pressed && IsInteractable() && IsFrontHit();
        _pressed = false;
        SetTint(false);
        if (click) Press();
    }
}

void Button::OnDisable() {
    // Drops a half-finished press, so a release after re-enabling does not click.
    _pressed = false;
    SetTint(false);
}

}  // namespace haul::ui
