/*
 * Keeps the coin count in the preferences store rather than in a field; additions and removals
 * read it from there and pass the result to one setter.
 */
#include "game/CoinManager.h"

#include <limits>

#include "engine/core/Node.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scene.h"

namespace Kelvane {

void CoinManager::Awake() {
    if (Instance != nullptr && Instance != this) {
        engine::DestroyImmediate(GetNode());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(GetNode());
}

void CoinManager::OnDestroy() {
    // A duplicate destroyed in Awake must not clear the surviving instance.
    if (Instance == this) {
        Instance = nullptr;
    }
}

int CoinManager::Coins() const {
    return engine::Preferences::GetInt(COINS_KEY, initialCoins);
}

void CoinManager::SetCoins(int coins) {
    engine::Preferences::SetInt(COINS_KEY, coins);
    // Saved before the event, so listeners hear of a count that is already stored.
    engine::Preferences::Save();
    CoinsUpdated.RaiseIfAny(coins);
}

void CoinManager::AddCoins(int amount) {
    // Past this check amount is positive, so subtracting it from the maximum below cannot
    // overflow.
    if (amount <= 0) {
        return;
    }
    const int coins = Coins();
    // A counter at its top stays there rather than wrapping to a negative count.
    SetCoins(coins > std::numeric_limits<int>::max() - amount ? std::numeric_limits<int>::max()
                                                              : coins + amount);
}

bool CoinManager::RemoveCoins(int amount) {
    const int coins = Coins();
    // Refusing negatives keeps a removal from adding coins; zero succeeds and goes through the
    // setter like any other amount.
    if (amount < 0 || amount > coins) {
        return false;
    }
    SetCoins(coins - amount);
    return true;
}

}  // namespace Kelvane
