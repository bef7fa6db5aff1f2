#pragma once
// The configured packs and their models, in catalogue order.
#include <string>
#include <vector>

namespace Kelvane {

class ModelInPack {
public:
    // Name of the model asset in its pack's resource folder; also the preference key that
    // records that the player unlocked it.
    std::string modelName;
    bool isFree = false;
};

struct CharacterPack {
    std::string packName;
    // Prefix of the pack's model assets, with its own trailing separator: the resource path
    // of a model is this string followed directly by its modelName.
    std::string resourcesPath;
    std::vector<ModelInPack> charactersInPack;
};

}  // namespace Kelvane
