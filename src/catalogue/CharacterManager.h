#pragma once
// The model packs and the current selection. The selection (pack index, model index, both
// zero-based) is kept in the preferences store and survives restarts; on a first run both
// read 0.
#include <string>
#include <vector>

#include "catalogue/CharacterPack.h"
#include "engine/core/Component.h"

namespace Kelvane {

class CharacterManager final : public engine::ComponentT<CharacterManager> {
public:
    static inline CharacterManager* Instance = nullptr;
    static constexpr const char* CURRENT_CHARACTER_PACK_KEY = "QORDA_CURRENT_CHARACTER_PACK";
    static constexpr const char* CURRENT_CHARACTER_KEY = "QORDA_CURRENT_CHARACTER";

    std::string allTabName = "ALL";
    std::vector<CharacterPack> characterPacks;
    // Label of the highlighted catalogue tab.
    std::string currentPackName;

    // Read from the preferences (0 when absent); a write is saved at once.
    static int CurrentCharacterPackIndex();
    static void SetCurrentCharacterPackIndex(int index);
    static int CurrentCharacterIndex();
    static void SetCurrentCharacterIndex(int index);

    // A newcomer while an instance exists has its node destroyed; the first one stays.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Kelvane
