/*
 * Moves a single focus over the scene's buttons and presses the focused one from keys or a pad.
 * Each frame, OnFrame first lets a pointer press hide the ring, then follows changes of the shown
 * scope, replaces a focused button that is no longer a candidate, and only then reads the
 * movement, submit and cancel keys. This order means that keys act on a focus already checked
 * against the current candidates. Focus and ShowRing keep the ring flag and the focused button's
 * graphic in step.
 */
#include "platform/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace haul::ui {
namespace {

using engine::Key;
using engine::PadButton;

// Null when the button has neither a target graphic nor one of its own; Candidates leaves such a
// button out, as it could show no ring.
Graphic* GraphicOf(Button& button) {
    return button.TargetGraphic ? button.TargetGraphic.Get() : button.GetComponent<Graphic>();
}

engine::Vec2 MiddleOf(Button& button) {
    RectTransform* rect = button.GetComponent<RectTransform>();
    return rect ? rect->ScreenRect().Center() : engine::Vec2(0);
}

}  // namespace

bool MenuKeys::Submit(const engine::Input& input) {
    return input.KeyPressed(Key::Return) || input.KeyPressed(Key::Space) || input.PadPressed(PadButton::A);
}

bool MenuKeys::Cancel(const engine::Input& input) {
    return input.KeyPressed(Key::Escape) || input.PadPressed(PadButton::B);
}

// Takes the same keys that Submit accepts; a key added to one must be added to the other, or a
// handled press stays visible to later readers.
void MenuKeys::ConsumeSubmit(engine::Input& input) {
    input.ConsumeKey(Key::Return);
    input.ConsumeKey(Key::Space);
    input.ConsumePad(PadButton::A);
}

void MenuKeys::ConsumeCancel(engine::Input& input) {
    input.ConsumeKey(Key::Escape);
    input.ConsumePad(PadButton::B);
}

FocusScope* FocusScope::Shown(const engine::Scene& scene) {
    FocusScope* top = nullptr;
    // There is no early exit: the last active scope in the order of FindComponents wins.
    for (FocusScope* scope : scene.FindComponents<FocusScope>())
        if (scope->IsActiveAndEnabled()) top = scope;
    return top;
}

Button* FocusNavigator::Focused() const {
    return _focused.Get();
}

std::vector<Button*> FocusNavigator::Candidates() const {
    const FocusScope* scope = FocusScope::Shown(scene());
    struct Entry {
        Button* button;
        engine::Vec2 middle;
    };
    // Each middle is worked out once here, so the sort compares stored points.
    std::vector<Entry> entries;
    for (Button* button : scene().FindComponents<Button>()) {
        if (!button->IsActiveAndEnabled() || !button->IsInteractable() || !GraphicOf(*button)) continue;
        if (scope && !button->transform().IsChildOf(scope->transform())) continue;
        entries.push_back({button, MiddleOf(*button)});
    }
    // Reading order; screen y runs up.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (std::fabs(a.middle.y - b.middle.y) > 1.0f) return a.middle.y > b.middle.y;
        return a.middle.x < b.middle.x;
    });
    std::vector<Button*> out;
    for (const Entry& e : entries)
        out.push_back(e.button);
    return out;
}

void FocusNavigator::ShowRing(bool shown) {
    // The flag is kept even with nothing focused, and Focus applies it to the next button.
    _ring = shown;
    if (Button* button = _focused.Get())
        if (Graphic* graphic = GraphicOf(*button)) graphic->SetFocusRing(_ring);
}

void FocusNavigator::Focus(Button* button) {
    if (Button* old = _focused.Get(); old && old != button)
        if (Graphic* graphic = GraphicOf(*old)) graphic->SetFocusRing(false);
    // The old ring is cleared before this, while the reference still leads to the old button.
    _focused = button;
    if (button) {
        // Remembered now because the button may later be hidden; OnFrame measures from this point
        // to find a replacement.
        _focusedAt = MiddleOf(*button);
        if (Graphic* graphic = GraphicOf(*button)) graphic->SetFocusRing(_ring);
    }
}

void FocusNavigator::Move(const std::vector<Button*>& candidates, int step) {
    if (candidates.empty()) return;
    const auto at = std::find(candidates.begin(), candidates.end(), _focused.Get());
    const int n = static_cast<int>(candidates.size());
    // With no focused candidate, the start lies just outside the list: -1 going forward lands on
    // the first button, n going backward on the last.
    int index = at == candidates.end() ? (step > 0 ? -1 : n) : static_cast<int>(at - candidates.begin());
    // Adding n before the second remainder handles negative values, as -1 % 4 is -1 in C++. With
    // four buttons, a step back from index 0 gives 3, and a step forward from 3 gives 0.
    index = ((index + step) % n + n) % n;
    Focus(candidates[static_cast<size_t>(index)]);
}

void FocusNavigator::OnFrame() {
    engine::Input& in = input();
    if (in.PointerPressed()) {
        // The pointer is back: no ring, and no focus left for a key to press by surprise.
        ShowRing(false);
        // Under a scope only the ring goes; the focus stays in the panel.
        if (!FocusScope::Shown(scene())) Focus(nullptr);
    }
    FocusScope* scope = FocusScope::Shown(scene());
    const std::vector<Button*> candidates = Candidates();
    // A panel that shows takes the focus; when it goes, the focus goes back to where it was.
    if (scope != _scope.Get()) {
        // Saved only when going from no scope to one. If a second panel replaces the first, the
        // button from before both is still the one to return to.
        if (scope && !_scope) _beforeScope = _focused;
        Button* back = scope ? nullptr : _beforeScope.Get();
        if (!scope) _beforeScope = nullptr;
        _scope = scope;
        Focus(scope ? (candidates.empty() ? nullptr : candidates.front()) : back);
    }
    // The focused button went (a switch showing its other state): the nearest one takes over.
    if (_focused && std::find(candidates.begin(), candidates.end(), _focused.Get()) == candidates.end()) {
        Button* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (Button* b : candidates) {
            const float d = glm::distance(MiddleOf(*b), _focusedAt);
            if (d < best) {
                best = d;
                nearest = b;
            }
        }
        // Without a scope the focus is cleared instead of moved, so the submit key cannot press a
        // button that nobody moved to.
        Focus(scope ? nearest : nullptr);
    }

    const bool shift = in.KeyHeld(Key::LeftShift);
    int step = 0;
    if (in.KeyPressed(Key::Tab)) step = shift ? -1 : 1;
    // Later checks override earlier ones: Tab together with Up moves back.
    if (scope) {
        if (in.KeyPressed(Key::Down) || in.KeyPressed(Key::Right) || in.PadPressed(PadButton::DpadDown) ||
            in.PadPressed(PadButton::DpadRight))
            step = 1;
        if (in.KeyPressed(Key::Up) || in.KeyPressed(Key::Left) || in.PadPressed(PadButton::DpadUp) ||
            in.PadPressed(PadButton::DpadLeft))
            step = -1;
    }
    if (step != 0) {
        // The flag is set before moving, so Focus draws the ring on the new button.
        ShowRing(true);
        Move(candidates, step);
    }
    if (MenuKeys::Submit(in)) {
        // With nothing focused the press is not consumed and remains for other readers.
        if (Button* button = _focused.Get()) {
            ShowRing(true);
            // Consumed before Press, so the click callbacks already run with the key taken.
            MenuKeys::ConsumeSubmit(in);
            button->Press();
        }
    }
    if (scope && scope->OnCancel.Size() > 0 && MenuKeys::Cancel(in)) {
        MenuKeys::ConsumeCancel(in);
        ShowRing(true);
        scope->OnCancel.Invoke();
    }
}

void FocusNavigator::OnDisable() {
    // The ring must be cleared first, since ShowRing finds the graphic through the focused button.
    ShowRing(false);
    _focused = nullptr;
}

}  // namespace haul::ui
