/*
 * Carries a level from its finish signal to its result panel. The first signal is stored and
 * starts a wait; the step that runs afterwards reads the stored copy, plays the sound, settles the
 * win or reports the loss, and shows the panel. The press handlers then change scene through the
 * progression. The level and money captions are separate and are filled once, at the scene's
 * start.
 */
#include "framework/flow/finish_level.h"

#include "framework/flow/scene_progression.h"
#include "framework/runtime/wait_system.h"
#include "framework/services/analytics.h"
#include "framework/services/money.h"
#include "framework/utils/string_utils.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene_object.h"

namespace haul::framework {

void FinishView::OnSyncStart() {
    if (_view) _view->SetActive(false);
}

bool FinishView::IsShown() const {
    return _view && _view->ActiveInHierarchy();
}

void FinishView::Show(bool showEarn, int amountEarn) {
    if (_view) _view->SetActive(true);
    if (_earn) _earn->SetActive(showEarn);
    const engine::Strings& strings = engine().strings();
    if (_earnText) {
        const std::string amount = StringUtils::ToKMB(amountEarn, strings.Get(kCurrencyKey));
        _earnText->Content = strings.Format(kEarnedKey, {{"amount", amount}});
    }
    if (_levelText && _sceneProgression)
        _levelText->Content =
            strings.Format(kLevelKey, {{"n", std::to_string(_sceneProgression->TotalFinishedScenes())}});
}

void FinishView::OnCollect() {
    _onPress.Invoke();
}

void FinishLevelHandler::OnSyncStart() {
    if (SignalBus) SignalBus->Sub<FinishSignal>(this, &FinishLevelHandler::OnFinishLevel);
}

void FinishLevelHandler::OnFinishLevel(FinishSignal obj) {
    // The flag is not reset, so the first result stands: a loss arriving during the 2 s default
    // wait after a win is logged and dropped.
    if (_wasCalled) {
        engine().log().Warning(kIgnoreSecondCall);
        return;
    }
    _wasCalled = true;
    // Kept because the delayed step takes no arguments and reads the points from here.
    _signal = obj;
    if (!_wait) return;
    if (obj.IsWin)
        _wait->WaitRoutine(_delayOnWin, engine::Action::Bind<&FinishLevelHandler::WinStep>(this));
    else
        _wait->WaitRoutine(_delayOnLose, engine::Action::Bind<&FinishLevelHandler::LoseStep>(this));
}

void FinishLevelHandler::WinStep() {
    engine().audio().Play(kWinSound);
    // The points are added whatever ShowPoints says; that flag only controls the panel's earnings
    // line.
    if (_money) _money->Add(_signal.AmountOfPoints);
    // The caption shows the level just won, before it is counted.
    if (_success) _success->Show(_signal.ShowPoints, _signal.AmountOfPoints);
    // The level with its money, in the same frame: stored together.
    if (_progression) _progression->CreditFinishedLevel();
}

void FinishLevelHandler::LoseStep() {
    engine().audio().Play(kLoseSound);
    // The stored scene index, not the finished-levels count the other reports carry.
    if (_analytics && _progression) _analytics->LevelFail(_progression->CurrentScene());
    if (_fail) _fail->Show(false, _signal.AmountOfPoints);
}

void FinishLevelHandler::OnPressReplay() {
    if (_progression) _progression->ReloadScene();
}

void FinishLevelHandler::OnPressNext() {
    // After a win the level is already credited, so the credit inside LoadNextScene returns at
    // once; true asks for a random scene when the stored index is past the last one.
    if (_progression) _progression->LoadNextScene(true);
}

void LevelText::OnSyncStart() {
    if (!_text || !_sceneProgression) return;
    // With nothing stored the count is 1, so a new player sees 1.
    const std::string number = std::to_string(_sceneProgression->TotalFinishedScenes());
    _text->Content = engine().strings().Format(_usePrefix ? kCaptionKey : kNumberKey, {{"n", number}});
}

void MoneyText::OnSyncStart() {
    if (_text && _money)
        _text->Content =
            engine().strings().Format(kBalanceKey, {{"amount", std::to_string(_money->PlayerMoney())}});
}

}  // namespace haul::framework
