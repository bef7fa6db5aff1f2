/*
 * Feeds the magnifier count through BoosterInventory: additions, removals and rewards all end in
 * ChangeCount, which stores and shows the result.
 */
#include "palette/MagnifierManager.h"

#include "engine/core/Log.h"
#include "game/GameManager.h"

namespace Kelvane {

void MagnifierManager::CopyInitialCount() {
    if (const GameManager* manager = GameManager::Instance) {
        initialMagnifiers = manager->initialMagnifiers;
    }
}

void MagnifierManager::Reset() {
    // CopyInitialCount has to run first, as it supplies the fallback; Awake calls it, Start calls
    // this.
    _Magnifiers = StoredCount(PPK_MAGNIFIERS, initialMagnifiers);
}

void MagnifierManager::AddMagnifiers(int amount) {
    ChangeCount(_Magnifiers, PPK_MAGNIFIERS, amount);
}

void MagnifierManager::RemoveMagnifiers(int amount) {
    // Removing 2 from 5 adds -2 and stores 3.
    ChangeCount(_Magnifiers, PPK_MAGNIFIERS, -amount);
}

bool MagnifierManager::Unlock() {
    const GameManager* manager = GameManager::Instance;
    if (manager == nullptr) {
        engine::Log::Warning("No magnifiers granted: there is no game manager to say how many");
        return false;
    }
    AddMagnifiers(manager->addMagnifiers);
    return true;
}

}  // namespace Kelvane
