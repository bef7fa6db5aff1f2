#pragma once
// The model packs and the current selection. The selection (pack index, model index, both
// zero-based) is kept in the preferences store and survives restarts; on a first run both
// read 0. The catalogue writes only indices of existing cells; a stored index that no longer
// fits the packs (after they were reconfigured) makes CurrentModel() null instead of
// reaching outside them.
#include <string>
#include <vector>

#include "catalogue/CharacterPack.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace Kelvane {

class CharacterManager final : public engine::ComponentT<CharacterManager> {
public:
    static inline CharacterManager* Instance = nullptr;
    static constexpr const char* CURRENT_CHARACTER_PACK_KEY = "QORDA_CURRENT_CHARACTER_PACK";
    static constexpr const char* CURRENT_CHARACTER_KEY = "QORDA_CURRENT_CHARACTER";

    std::string allTabName = "ALL";
    std::vector<CharacterPack> characterPacks;
    // Read only by a character carousel of the template services, never by the catalogue.
    std::vector<engine::Handle<engine::Node>> characters;
    // Label of the highlighted catalogue tab.
    std::string currentPackName;

    // Read from the preferences (0 when absent); a write is saved at once.
    static int CurrentCharacterPackIndex();
    static void SetCurrentCharacterPackIndex(int index);
    static int CurrentCharacterIndex();
    static void SetCurrentCharacterIndex(int index);

    // The model of the current selection; null when the stored indices fit no configured model.
    const ModelInPack* CurrentModel() const;
    // resourcesPath + modelName of the current selection; empty when CurrentModel() is null.
    std::string CurrentModelResourcePath() const;

    // A newcomer while an instance exists has its node destroyed; the first one stays.
    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Kelvane
