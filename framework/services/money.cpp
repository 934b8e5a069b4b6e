/*
 * Keeps the balance in memory and in the preferences, and switches the money panel on level
 * signals. Add and Decrement pass the new balance to SetPlayerMoney, which clamps it and stores it
 * at once.
 */
#include "framework/services/money.h"

#include <limits>

#include "framework/signals/level_signals.h"
#include "platform/engine/engine.h"

namespace haul::framework {

void MoneySystem::OnWake() {
    _playerMoney = engine().prefs().GetInt(PlayerMoneyPrefsId, 0);
}

void MoneySystem::SetPlayerMoney(int64_t value) {
    if (value < 0) value = 0;
    // A sum beyond the 32-bit balance stays at its largest value instead of wrapping into a negative one.
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    _playerMoney = static_cast<int32_t>(value);
    engine().prefs().SetInt(PlayerMoneyPrefsId, _playerMoney);
}

bool MoneySystem::Add(int32_t money) {
    if (money <= 0) return false;
    // Summed in 64 bits so that the clamp sees the true result: 2147483647 + 1 arrives as
    // 2147483648 and is cut back.
    SetPlayerMoney(static_cast<int64_t>(_playerMoney) + money);
    return true;
}

bool MoneySystem::Decrement(int32_t money) {
    if (_playerMoney < money) return false;
    SetPlayerMoney(static_cast<int64_t>(_playerMoney) - money);
    return true;
}

void MoneyView::OnSyncStart() {
    if (_root) _root->SetActive(false);
    // Without a bus the panel stays hidden, since only OnStart shows it.
    if (!SignalBus) return;
    SignalBus->Sub<OnStartLevel>(this, &MoneyView::OnStart);
    SignalBus->Sub<FinishSignal>(this, &MoneyView::OnFinishLevel);
}

void MoneyView::OnStart() {
    if (_root) _root->SetActive(true);
}

void MoneyView::OnFinishLevel() {
    if (_root) _root->SetActive(false);
}

}  // namespace haul::framework
