#pragma once
// The level's end: FinishLevelHandler takes the first FinishSignal of the scene and, after a short delay,
// credits a win to the money and the level progression together and shows the success panel, or reports the
// failure and shows the fail panel. The panels' controls lead to the next level or a replay. GameUi and
// LevelText complete the level's screens.

#include <string_view>

#include "framework/di/injected_mono.h"
#include "framework/signals/level_signals.h"
#include "platform/engine/components/event_list.h"
#include "platform/ui/text.h"

namespace haul::framework {

class AnalyticsHandler;
class MoneySystem;
class SceneProgression;
class WaitSystem;

// A result panel.
class FinishView : public InjectedMono {
    HAUL_COMPONENT(FinishView, InjectedMono);

public:
    // Keys of the strings: the earned amount ("{amount}", the amount written with ToKMB and the currency's
    // symbol) and the level caption ("Level {n}").
    static constexpr std::string_view kEarnedKey = "result.earned";
    static constexpr std::string_view kCurrencyKey = "money.currency";
    static constexpr std::string_view kLevelKey = "result.level";

    void OnSyncStart() override;
    // Shows the panel; its earnings line when `showEarn`, the earned amount and the level caption.
    void Show(bool showEarn, int amountEarn);
    // Invokes the panel's control callbacks, in order.
    void OnCollect();
    bool IsShown() const;

    template <class B>
    static void Reflect(B& type) {
        type.Field("_earn", &FinishView::_earn)
            .Field("_earnText", &FinishView::_earnText)
            .Field("_levelText", &FinishView::_levelText)
            .Field("_view", &FinishView::_view)
            .Field("_onPress", &FinishView::_onPress)
            .Method("OnCollect", &FinishView::OnCollect);
    }

private:
    engine::Ref<engine::SceneObject> _earn;
    engine::Ref<ui::Text> _earnText;
    engine::Ref<ui::Text> _levelText;
    engine::Ref<engine::SceneObject> _view;
    engine::EventList _onPress;
};

class FinishLevelHandler : public InjectedMono {
    HAUL_COMPONENT(FinishLevelHandler, InjectedMono);

public:
    static constexpr const char* kIgnoreSecondCall = "Ignore second time call";
    // Played as the success or the fail panel shows.
    static constexpr std::string_view kWinSound = "win";
    static constexpr std::string_view kLoseSound = "lose";

    void OnSyncStart() override;
    void OnPressReplay();
    void OnPressNext();

    template <class B>
    static void Reflect(B& type) {
        type.Field("_success", &FinishLevelHandler::_success)
            .Field("_fail", &FinishLevelHandler::_fail)
            .Field("_delayOnWin", &FinishLevelHandler::_delayOnWin)
            .Field("_delayOnLose", &FinishLevelHandler::_delayOnLose)
            .Method("OnPressReplay", &FinishLevelHandler::OnPressReplay)
            .Method("OnPressNext", &FinishLevelHandler::OnPressNext);
    }

private:
    void OnFinishLevel(FinishSignal obj);
    void WinStep();
    void LoseStep();

    In<AnalyticsHandler> _analytics;
    In<SceneProgression> _progression;
    In<MoneySystem> _money;
    In<framework::WaitSystem> _wait;
    engine::Ref<FinishView> _success;
    engine::Ref<FinishView> _fail;
    float _delayOnWin = 2;
    float _delayOnLose = 2;
    bool _wasCalled = false;
    FinishSignal _signal;
};

// The level number caption: "LEVEL {n}" (or the bare number) with the finished-levels count.
class LevelText : public InjectedMono {
    HAUL_COMPONENT(LevelText, InjectedMono);

public:
    static constexpr std::string_view kCaptionKey = "level.caption";
    static constexpr std::string_view kNumberKey = "level.number";

    void OnSyncStart() override;

    template <class B>
    static void Reflect(B& type) {
        type.Field("_usePrefix", &LevelText::_usePrefix);
    }

private:
    bool _usePrefix = true;
    Get<ui::Text> _text;
};

// The money balance as read at the scene's start, in plain digits.
class MoneyText : public InjectedMono {
    HAUL_COMPONENT(MoneyText, InjectedMono);

public:
    static constexpr std::string_view kBalanceKey = "money.balance";

    void OnSyncStart() override;

private:
    In<MoneySystem> _money;
    Get<ui::Text> _text;
};

}  // namespace haul::framework
