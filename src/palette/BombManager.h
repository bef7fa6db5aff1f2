#pragma once
// The player's bombs (a bomb paints a whole block of cubes): the count under "QORDA_BOMBS",
// its badge on the bomb button and the button's highlight while a bomb is armed. A watched
// rewarded advertisement adds GameManager::addBombs through Unlock (the popup runs it on this
// node). Lifecycle: BoosterInventory.h.
#include "palette/BoosterInventory.h"

namespace Kelvane {

class BombManager final : public BoosterInventory<BombManager> {
public:
    static constexpr const char* PPK_BOMBS = "QORDA_BOMBS";

    int initialBombs = 5;  // the first run's count; GameManager::initialBombs on creation

    // The current count; reading or writing it stores and shows nothing.
    int Bombs() const { return _Bombs; }
    void SetBombs(int bombs) { _Bombs = bombs; }

    // The stored count, or initialBombs while none is stored.
    void Reset();
    // Each stores the new count at once and shows it. No lower bound: callers remove only
    // while the count is above 0.
    void AddBoms(int amount);
    void RemoveBombs(int amount);
    // The reward of a watched advertisement: GameManager::addBombs more. False (nothing
    // granted) without a game manager.
    bool Unlock() override;

private:
    friend class BoosterInventory<BombManager>;
    void CopyInitialCount();
    int Count() const { return _Bombs; }

    int _Bombs = 0;
};

}  // namespace Kelvane
