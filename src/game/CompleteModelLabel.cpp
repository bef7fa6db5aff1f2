/*
 * Builds the completion text on enable by looking up the selected pack and model, with a fixed
 * sentence when no name comes back.
 */
#include "game/CompleteModelLabel.h"

#include <cctype>
#include <string>

#include "catalogue/CharacterManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

namespace Kelvane {

namespace {

// Empty stands for no manager, an index out of range or a model without a name, which OnEnable
// treats alike.
std::string CurrentModelName() {
    const CharacterManager* packs = CharacterManager::Instance;
    if (packs == nullptr) {
        return {};
    }
    const int pack = CharacterManager::CurrentCharacterPackIndex();
    const int model = CharacterManager::CurrentCharacterIndex();
    if (pack < 0 || pack >= static_cast<int>(packs->characterPacks.size())) {
        return {};
    }
    const auto& models = packs->characterPacks[static_cast<std::size_t>(pack)].charactersInPack;
    if (model < 0 || model >= static_cast<int>(models.size())) {
        return {};
    }
    return models[static_cast<std::size_t>(model)].modelName;
}

}  // namespace

void CompleteModelLabel::OnEnable() {
    engine::Text* text = label.Get();
    if (text == nullptr) {
        return;
    }
    std::string name = CurrentModelName();
    if (name.empty()) {
        text->text = "Every cube is painted";
        return;
    }
    // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the inner cast. Only the first byte changes.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    text->text = name + " is painted";
}

void CompleteModelLabel::RemapReferences(const engine::CloneMap& map) {
    // Points a clone's label at the cloned text instead of the source's.
    label = map.Map(label);
}

}  // namespace Kelvane
