#include "framework/flow/start_menu.h"

#include "platform/engine/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/scene_object.h"
#include "platform/ui/focus.h"

namespace haul::framework {

engine::Routine StartMenu::OnFirstFrameRoutine() {
    co_await engine::NextFrame{};
    if (_view) _view->SetActive(true);
}

double StartMenu::PointerTime(engine::InputEvent::Kind kind) const {
    for (const engine::PointerSample& sample : input().PointerSamples())
        if (sample.kind == kind) return sample.time;
    return engine().InputClock();
}

void StartMenu::OnFrame() {
    if (!IsTap) return;
    engine::Input& in = input();
    const bool submitted = ui::MenuKeys::Submit(in);
    if (!in.PointerReleased() && !submitted) return;
    // The start is the key's press: nothing else of the frame presses a button with it.
    if (submitted) ui::MenuKeys::ConsumeSubmit(in);
    // The whole start screen is the button here; one bound to OnClick ticks by itself.
    engine().audio().Play(kTapSound);
    Start(PointerTime(engine::InputEvent::Kind::PointerUp));
}

void StartMenu::StartWithPress() {
    if (!object().ActiveInHierarchy()) return;
    _startedByPress = true;
    engine().audio().Play(kTapSound);
    Start(PointerTime(engine::InputEvent::Kind::PointerDown));
}

void StartMenu::OnClick() {
    Start(engine().InputClock());
}

void StartMenu::Start(double startedAt) {
    _startedAt = startedAt;
    StartRoutine(SquashRoutine(engine::Action::Bind<&StartMenu::StartCallback>(this)));
}

engine::Routine StartMenu::SquashRoutine(engine::Action callBack) {
    // The level starts in the frame of the tap, whether or not a squash object is set.
    if (callBack.HasReceiver()) callBack();
    co_return;
}

void StartMenu::StartCallback() {
    if (SignalBus) SignalBus->Fire(OnStartLevel{});
    if (_view) _view->SetActive(false);
    object().SetActive(false);
}

}  // namespace haul::framework
