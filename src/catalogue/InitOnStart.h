#pragma once
// On every catalogue list node: the list's key and, before its first frame (when the list is
// first shown), its cell count and first fill.
#include "engine/core/Component.h"

namespace Kelvane {

class InitOnStart final : public engine::ComponentT<InitOnStart> {
public:
    static constexpr int kAllModels = -1;
    static constexpr int kColoredModels = -2;

    bool isAllTab = false;          // the count is set by CharacterSelectManager
    bool isCharacterPacks = false;  // the pack-tab bar: one cell per pack plus the all tab
    int totalCount = -1;
    // kAllModels, kColoredModels or a pack index; copied into each model cell of the list.
    int packIndex = 0;

    // Unless isAllTab: the count from the packs. Then the list takes it and refills from 0.
    void Start() override;
};

}  // namespace Kelvane
