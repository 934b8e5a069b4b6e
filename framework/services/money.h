#pragma once
// The player's balance of soft currency, kept in the player-preference integer "PlayerMoney", and the money
// panel that shows while a level is played.

#include <cstdint>

#include "framework/di/injected_mono.h"
#include "platform/engine/objects/behaviour.h"

namespace haul::framework {

class MoneySystem : public engine::Behaviour {
    HAUL_COMPONENT(MoneySystem, engine::Behaviour);

public:
    static constexpr const char* PlayerMoneyPrefsId = "PlayerMoney";

    void OnWake() override;

    int32_t PlayerMoney() const { return _playerMoney; }
    bool IsPurchasable(int32_t price) const { return _playerMoney >= price; }
    // False (and nothing changes) for 0 or less.
    bool Add(int32_t money);
    // False (and nothing changes) when the balance is smaller than `money`.
    bool Decrement(int32_t money);

private:
    void SetPlayerMoney(int64_t value);
    int32_t _playerMoney = 0;
};

// Hides the money panel on the start screen, shows it while the level is played and hides it at the result.
class MoneyView : public InjectedMono {
    HAUL_COMPONENT(MoneyView, InjectedMono);

public:
    void OnSyncStart() override;

    template <class B>
    static void Reflect(B& type) {
        type.Field("_root", &MoneyView::_root);
    }

private:
    void OnStart();
    void OnFinishLevel();
    engine::Ref<engine::SceneObject> _root;
};

}  // namespace haul::framework
