/*
 * Clears three folders in turn through the file system and adds up the counts; the loop's list
 * holds its own copies of the paths while it runs.
 */
#include "game/LeftoverWrites.h"

#include "catalogue/ThumbnailFile.h"
#include "engine/core/FileSystem.h"
#include "persistence/DataController.h"

namespace Kelvane {

int RemoveLeftoverWrites() {
    const std::string& root = engine::FileSystem::PersistentDataPath();
    int removed = 0;
    for (const std::string& folder : {root, DataController::SAVE_DATA_DIRECTORY(), ThumbnailFolder()}) {
        removed += engine::FileSystem::RemoveLeftoverTemporaries(folder);
    }
    return removed;
}

}  // namespace Kelvane
