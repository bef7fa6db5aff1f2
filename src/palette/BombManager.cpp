/*
 * Backs the bomb count with the shared store-and-show helpers of BoosterInventory, so that
 * additions, removals and rewards go through one path.
 */
#include "palette/BombManager.h"

#include "engine/core/Log.h"
#include "game/GameManager.h"

namespace Kelvane {

void BombManager::CopyInitialCount() {
    if (const GameManager* manager = GameManager::Instance) {
        // Without a game manager the member's default of 5 stays and serves as Reset's fallback.
        initialBombs = manager->initialBombs;
    }
}

void BombManager::Reset() {
    _Bombs = StoredCount(PPK_BOMBS, initialBombs);
}

void BombManager::AddBoms(int amount) {
    ChangeCount(_Bombs, PPK_BOMBS, amount);
}

void BombManager::RemoveBombs(int amount) {
    ChangeCount(_Bombs, PPK_BOMBS, -amount);
}

bool BombManager::Unlock() {
    const GameManager* manager = GameManager::Instance;
    if (manager == nullptr) {
        engine::Log::Warning("No bombs granted: there is no game manager to say how many");
        return false;
    }
    AddBoms(manager->addBombs);
    return true;
}

}  // namespace Kelvane
