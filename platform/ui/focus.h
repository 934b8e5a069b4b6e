#pragma once
// Keyboard and game-pad focus over a scene's buttons.
//
// The FocusNavigator (one, on the UI's root) keeps one button focused and, once keys or a pad have been used,
// shows it with a ring around its graphic (a press of the pointer hides the ring and drops the focus). While
// a FocusScope is shown (a panel: the settings, a result), the focus stays among the buttons under the last
// one shown, which it takes as soon as the panel shows: Tab, Shift+Tab, the arrows and the d-pad move it,
// Enter, Space or the pad's A press the focused button, and Escape or the pad's B call the scope's OnCancel
// (closing the panel) when it has one. With no panel, Tab and Shift+Tab alone move the focus over every
// button shown, and nothing is focused until they do: the arrows and the stick are the game's then.
//
// Buttons are in reading order: by their rectangle's middle, top to bottom, then left to right. A button that
// goes while focused (a switch that shows its other state in the same place) hands the focus to the button
// nearest to where it was.

#include <vector>

#include "platform/engine/components/registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::engine {
class Input;
class Scene;
}  // namespace haul::engine

namespace haul::ui {

class Button;

// What the keys and the pad mean to menus, whoever asks.
struct MenuKeys {
    // Enter, Space, the pad's A.
    static bool Submit(const engine::Input& input);
    // Escape, the pad's B.
    static bool Cancel(const engine::Input& input);
    static void ConsumeSubmit(engine::Input& input);
    static void ConsumeCancel(engine::Input& input);
};

// A panel the focus keeps to while it is shown.
class FocusScope : public engine::Behaviour {
    HAUL_COMPONENT(FocusScope, engine::Behaviour);

public:
    engine::EventList OnCancel;  // Escape and the pad's B, while the scope is the one shown on top

    template <class B>
    static void Reflect(B& type) {
        type.Field("OnCancel", &FocusScope::OnCancel);
    }

    // The last scope shown in the scene (the one on top), or none.
    static FocusScope* Shown(const engine::Scene& scene);
};

class FocusNavigator : public engine::Behaviour {
    HAUL_COMPONENT(FocusNavigator, engine::Behaviour);

public:
    template <class B>
    static void Reflect(B&) {}

    void OnFrame() override;
    void OnDisable() override;

    Button* Focused() const;
    bool RingShown() const { return _ring; }
    // The buttons the focus moves over now, in reading order.
    std::vector<Button*> Candidates() const;

private:
    void Focus(Button* button);
    void ShowRing(bool shown);
    // Moves the focus `step` places along the candidates, from the focused one (or from before the first).
    void Move(const std::vector<Button*>& candidates, int step);

    engine::Ref<Button> _focused;
    engine::Vec2 _focusedAt{0};        // the focused button's middle, on the screen
    engine::Ref<FocusScope> _scope;    // the scope the focus last kept to
    engine::Ref<Button> _beforeScope;  // the focus when the scope showed, given back when it goes
    bool _ring = false;
};

}  // namespace haul::ui
