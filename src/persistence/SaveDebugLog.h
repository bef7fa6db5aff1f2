#pragma once
// The switch for the save store's debug messages. The painting controller exposes it as its
// `showDebugLog` flag; it lives here so the store needs nothing from the painting code.
namespace Kelvane {

struct SaveDebugLog {
    static inline bool enabled = true;
};

}  // namespace Kelvane
