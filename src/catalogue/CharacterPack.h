#pragma once
// The configured packs and their models, in catalogue order.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Preferences.h"
#include "engine/core/Texture.h"

namespace Kelvane {

class ModelInPack {
public:
    ModelInPack() = default;
    ModelInPack(std::string name, bool free) : modelName(std::move(name)), isFree(free) {}
    ModelInPack(std::string name, engine::SpritePtr picture, bool free)
        : modelName(std::move(name)), screenShot(std::move(picture)), isFree(free) {}

    // Name of the model asset in its pack's resource folder; also the preference key that
    // records that the player unlocked it.
    std::string modelName;
    // The picture shipped for this model, shown while the player has no progress picture of
    // it; null when none is configured.
    engine::SpritePtr screenShot = nullptr;
    // A free model is never locked.
    bool isFree = false;

    // Free, or unlocked by the player (1 stored under its name).
    bool IsUnlocked() const { return isFree || engine::Preferences::GetInt(modelName, 0) == 1; }
};

struct CharacterPack {
    std::string packName;  // label of the pack's catalogue tab
    // Prefix of the pack's model assets, with its own trailing separator: the resource path
    // of a model is this string followed directly by its modelName.
    std::string resourcesPath;
    std::vector<ModelInPack> charactersInPack;

    // resourcesPath + modelName of the model at `modelIndex`; nothing is inserted between them.
    std::string ModelResourcePath(std::size_t modelIndex) const {
        return resourcesPath + charactersInPack.at(modelIndex).modelName;
    }
};

}  // namespace Kelvane
