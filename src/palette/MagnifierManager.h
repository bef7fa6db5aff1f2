#pragma once
// The player's magnifiers (a magnifier finds a remaining cube of the selected colour and
// turns the camera to it): the count under "QORDA_MAGNIFIERS" and its badge on the
// magnifier button. A watched rewarded advertisement adds GameManager::addMagnifiers through
// Unlock (the popup runs it on this node). Lifecycle: BoosterInventory.h.
#include "palette/BoosterInventory.h"

namespace Kelvane {

class MagnifierManager final : public BoosterInventory<MagnifierManager> {
public:
    static constexpr const char* PPK_MAGNIFIERS = "QORDA_MAGNIFIERS";

    int initialMagnifiers = 5;  // the first run's count; GameManager::initialMagnifiers on creation

    // The current count; reading or writing it stores and shows nothing.
    int Magnifiers() const { return _Magnifiers; }
    void SetMagnifiers(int magnifiers) { _Magnifiers = magnifiers; }

    // The stored count, or initialMagnifiers while none is stored.
    void Reset();
    // Each stores the new count at once and shows it. No lower bound: callers remove only
    // while the count is above 0.
    void AddMagnifiers(int amount);
    void RemoveMagnifiers(int amount);
    // The reward of a watched advertisement: GameManager::addMagnifiers more. False (nothing
    // granted) without a game manager.
    bool Unlock() override;

private:
    friend class BoosterInventory<MagnifierManager>;
    void CopyInitialCount();
    int Count() const { return _Magnifiers; }

    int _Magnifiers = 0;
};

}  // namespace Kelvane
