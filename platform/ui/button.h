#pragma once
// Button: calls OnClick when the pointer is released over the button after it was pressed over it. "Over"
// means that the front hit of the UI raycast belongs to this button (the hit object or its nearest ancestor
// with a Button). The button acts in its OnFrame, before any OnAfterUpdates of the same frame, so a late
// check in the same frame already sees what the click did. While pressed, the target graphic is tinted
// darker. A click plays the engine sound ClickSound ("button" unless content says otherwise; empty: none).

#include <string>

#include "platform/engine/components/event_list.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::ui {

class Graphic;

class Button : public engine::Behaviour {
    HAUL_COMPONENT(Button, engine::Behaviour);

public:
    engine::EventList OnClick;
    bool Interactable = true;
    engine::Ref<Graphic> TargetGraphic;  // none: the graphic on the button's own object
    engine::Color PressedTint{0.82f, 0.82f, 0.82f, 1.0f};
    std::string ClickSound = "button";

    template <class B>
    static void Reflect(B& type) {
        type.Field("OnClick", &Button::OnClick)
            .Field("Interactable", &Button::Interactable)
            .Field("TargetGraphic", &Button::TargetGraphic)
            .Field("PressedTint", &Button::PressedTint)
            .Field("ClickSound", &Button::ClickSound)
            .Method("Press", &Button::Press);
    }

    // Calls the click callbacks as a completed press would.
    void Press();
    bool IsPressed() const { return _pressed; }
    // Interactable, and no enclosing canvas group switched interaction off.
    bool IsInteractable() const;

    void OnFrame() override;
    void OnDisable() override;

private:
    bool IsFrontHit() const;
    void SetTint(bool pressed);
    bool _pressed = false;
};

// The Button that the object belongs to for clicks: the object's own or its nearest ancestor's.
Button* ClickHandlerOf(engine::SceneObject& object);

}  // namespace haul::ui
