#pragma once
// The player's coins ("QORDA_COINS" in the preferences store, saved on every change). Coins
// come from the daily reward and the earn-coins advertisement; nothing in this game spends
// them yet.
//
// One global instance kept across scene loads; a later one destroys its own node at once.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Kelvane {

class CoinManager final : public engine::ComponentT<CoinManager> {
public:
    static constexpr const char* COINS_KEY = "QORDA_COINS";

    static inline CoinManager* Instance = nullptr;
    // The new coin count.
    static inline engine::Event<int> CoinsUpdated;

    int initialCoins = 0;  // coins of a new player

    int Coins() const;
    // Negative amounts are ignored.
    void AddCoins(int amount);
    // Takes `amount` when the player has that many; false (nothing taken) otherwise.
    bool RemoveCoins(int amount);

    void Awake() override;
    void OnDestroy() override;

private:
    void SetCoins(int coins);
};

}  // namespace Kelvane
