/*
 * Keeps the player's current pack and model as two integers in the preferences store and turns
 * them into a model or a resource path. The getters read the store afresh on each call, so no
 * cached copy can go stale. Both lookups go through the bounds checks in CurrentModel. Awake and
 * OnDestroy maintain the single Instance that the catalogue reaches the packs through.
 */
#include "catalogue/CharacterManager.h"

#include "engine/core/Preferences.h"
#include "engine/core/Scene.h"

namespace Kelvane {

int CharacterManager::CurrentCharacterPackIndex() {
    return engine::Preferences::GetInt(CURRENT_CHARACTER_PACK_KEY, 0);
}

void CharacterManager::SetCurrentCharacterPackIndex(int index) {
    engine::Preferences::SetInt(CURRENT_CHARACTER_PACK_KEY, index);
    engine::Preferences::Save();
}

int CharacterManager::CurrentCharacterIndex() {
    return engine::Preferences::GetInt(CURRENT_CHARACTER_KEY, 0);
}

void CharacterManager::SetCurrentCharacterIndex(int index) {
    engine::Preferences::SetInt(CURRENT_CHARACTER_KEY, index);
    engine::Preferences::Save();
}

const ModelInPack* CharacterManager::CurrentModel() const {
    const int pack = CurrentCharacterPackIndex();
    const int model = CurrentCharacterIndex();
    if (pack < 0 || static_cast<std::size_t>(pack) >= characterPacks.size()) {
        return nullptr;
    }
    const auto& models = characterPacks[static_cast<std::size_t>(pack)].charactersInPack;
    if (model < 0 || static_cast<std::size_t>(model) >= models.size()) {
        return nullptr;
    }
    // Points into the pack's vector, so adding or removing models or packs can leave it dangling;
    // use it at once rather than keep it.
    return &models[static_cast<std::size_t>(model)];
}

std::string CharacterManager::CurrentModelResourcePath() const {
    // This check keeps the unchecked pack subscript below within range.
    if (CurrentModel() == nullptr) {
        return {};
    }
    return characterPacks[static_cast<std::size_t>(CurrentCharacterPackIndex())].ModelResourcePath(
        static_cast<std::size_t>(CurrentCharacterIndex()));
}

void CharacterManager::Awake() {
    if (Instance != nullptr && Instance != this) {
        // The return must follow at once, since this component goes with its node.
        engine::DestroyImmediate(GetNode());
        return;
    }
    Instance = this;
    currentPackName = allTabName;
}

void CharacterManager::OnDestroy() {
    // A rejected newcomer also ends up here and must not clear the first instance.
    if (Instance == this) {
        Instance = nullptr;
    }
}

}  // namespace Kelvane

namespace Kelvane {

void CharacterManager::RemapReferences(const engine::CloneMap& map) {
    for (auto& character : characters) {
        character = map.Map(character);
    }
}

}  // namespace Kelvane
