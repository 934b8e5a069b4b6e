#pragma once
// The level-progress bar (a panel with a bar between the current and the next level's numbers) and the data
// holder of a counting text.

#include <sstream>

#include "platform/engine/core/ref.h"
#include "platform/engine/objects/behaviour.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace haul::framework {

struct UiProgressData {
    bool IsActiveView = false;
    float ProgressProc = 0;  // 0 empty, 1 full; not clamped
    int CurrentLevel = 0;
    int NextLevel = 0;
};

class UiProgressViewBar : public engine::Behaviour {
    HAUL_COMPONENT(UiProgressViewBar, engine::Behaviour);

public:
    // The bar's full width, taken from its rectangle as laid out when this component wakes.
    void OnWake() override;
    void UpdateData(const UiProgressData& data);
    float TotalBarLength() const { return _totalBarLength; }

    template <class B>
    static void Reflect(B& type) {
        type.Field("_currentLevelText", &UiProgressViewBar::_currentLevelText)
            .Field("_nextLevelText", &UiProgressViewBar::_nextLevelText)
            .Field("_bar", &UiProgressViewBar::_bar);
    }

private:
    engine::Ref<ui::Text> _currentLevelText;
    engine::Ref<ui::Text> _nextLevelText;
    engine::Ref<ui::RectTransform> _bar;
    float _totalBarLength = 0;
};

// Nothing delivers the record on its own; whoever owns the level's progress calls SignalOnEvent.
class UiProgressView : public engine::Behaviour {
    HAUL_COMPONENT(UiProgressView, engine::Behaviour);

public:
    void SignalOnEvent(const UiProgressData& data);

    template <class B>
    static void Reflect(B& type) {
        type.Field("_panel", &UiProgressView::_panel).Field("_viewBar", &UiProgressView::_viewBar);
    }

private:
    engine::Ref<engine::SceneObject> _panel;
    engine::Ref<UiProgressViewBar> _viewBar;
};

// A text that counts from `start` to `end`: every UpdateStep moves the shown number `step` further towards
// `end` (never past it) and writes it; it returns false once `end` is shown. A step of 0 or less moves by 1.
class CounterAnimationWithStep {
public:
    CounterAnimationWithStep(int start, int end, int step, ui::Text* text);
    bool UpdateStep();
    int Start() const { return _start; }
    int Current() const { return _current; }

private:
    int _start, _end, _time;
    int _current;
    std::ostringstream _builder;
    engine::Ref<ui::Text> _text;
};

}  // namespace haul::framework
