/*
 * Builds the name and path of a model's thumbnail from its pack and model indices.
 */
#include "catalogue/ThumbnailFile.h"

#include "catalogue/ThumbnailCamera.h"
#include "engine/core/FileSystem.h"

namespace Kelvane {

// Stops the build if kResolution (400) is ever raised above the load limit (512), since the game
// would then refuse its own pictures.
static_assert(kMaxThumbnailSide >= ThumbnailCamera::kResolution, "the game's own thumbnails must load");

std::string ThumbnailBaseName(int packIndex, int modelIndex) {
    return "pack" + std::to_string(packIndex) + "model" + std::to_string(modelIndex);
}

std::string ThumbnailFolder() {
    return engine::FileSystem::PersistentDataPath() + "/Resources/screenshots/";
}

std::string ThumbnailReadPath(int packIndex, int modelIndex) {
    return ThumbnailFolder() + ThumbnailBaseName(packIndex, modelIndex) + ".png";
}

}  // namespace Kelvane
