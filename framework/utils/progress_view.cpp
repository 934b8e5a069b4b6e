/*
 * Drives a level bar and a counting number. UiProgressView shows or hides its panel and passes the
 * data to the bar, which scales the width measured on waking, so OnWake must run before
 * UpdateData. The counter advances only when its owner calls UpdateStep.
 */
#include "framework/utils/progress_view.h"

#include "platform/engine/objects/scene_object.h"

namespace haul::framework {

void UiProgressViewBar::OnWake() {
    if (_bar) {
        ui::Rect rect = _bar->LocalRect();
        _totalBarLength = rect.Max().x - rect.Min().x;
    }
}

void UiProgressViewBar::UpdateData(const UiProgressData& data) {
    if (_bar) _bar->SizeDelta.x = _totalBarLength * data.ProgressProc;
    if (_currentLevelText) _currentLevelText->Content = std::to_string(data.CurrentLevel);
    if (_nextLevelText) _nextLevelText->Content = std::to_string(data.NextLevel);
}

void UiProgressView::SignalOnEvent(const UiProgressData& data) {
    if (_panel) _panel->SetActive(data.IsActiveView);
    if (_viewBar) _viewBar->UpdateData(data);
}

CounterAnimationWithStep::CounterAnimationWithStep(int start, int end, int step, ui::Text* text)
    : _start(start), _end(end), _time(step), _current(start), _text(text) {}

// Counting 0 to 10 by 4 shows 4, 8, 10 and returns true, true, false. The sum is taken in long
// long so that it cannot overflow near the int limits.
bool CounterAnimationWithStep::UpdateStep() {
    if (_current == _end) return false;
    const long long step = _time > 0 ? _time : 1;
    const long long next = _end > _current
                               ? std::min<long long>(_current + step, _end)
                               : std::max<long long>(static_cast<long long>(_current) - step, _end);
    _current = static_cast<int>(next);
    _builder.str("");
    _builder << _current;
    if (_text) _text->Content = _builder.str();
    return _current != _end;
}

}  // namespace haul::framework
