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

void CharacterManager::Awake() {
    if (Instance != nullptr && Instance != this) {
        engine::DestroyImmediate(GetNode());
        return;
    }
    Instance = this;
    currentPackName = allTabName;
}

void CharacterManager::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

}  // namespace Kelvane
