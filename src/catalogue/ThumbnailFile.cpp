#include "catalogue/ThumbnailFile.h"

#include "engine/core/FileSystem.h"

namespace Kelvane {

std::string ThumbnailBaseName(int packIndex, int modelIndex) {
    return "pack" + std::to_string(packIndex) + "model" + std::to_string(modelIndex);
}

std::string ThumbnailReadPath(int packIndex, int modelIndex) {
    return engine::FileSystem::PersistentDataPath() + "/Resources/screenshots/" +
           ThumbnailBaseName(packIndex, modelIndex) + ".png";
}

}  // namespace Kelvane
