#pragma once
// What the popup runs after a watched rewarded advertisement (a booster refill) or after the
// player confirmed a deletion (a catalogue model cell). Found on the popup's target node.

namespace Kelvane {

class UnlockAction {
public:
    virtual ~UnlockAction() = default;
    // True when the action took effect.
    virtual bool Unlock() = 0;
};

}  // namespace Kelvane
