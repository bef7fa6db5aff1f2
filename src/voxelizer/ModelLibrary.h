#pragma once
// The game's model assets by resource path. A resource path (resourcesPath + modelName, e.g.
// "models/starter/heart") names the file <resource folder>/<path>.model. The first load
// reads the file and builds its node tree; later loads of the same path return that tree,
// which stays alive as long as the library, for the painting controller to instantiate.
// A path that leaves the folder, a missing file or a bad asset is logged as an error naming
// the path and what is wrong, and yields null; nothing is retried for that path.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "painting/PlayerController.h"
#include "voxelizer/ModelTreeBuilder.h"

namespace Kelvane {

class ModelLibrary {
public:
    static constexpr const char* kExtension = ".model";

    ModelLibrary(std::string resourceFolder, ModelTreeMaterials materials);

    // The tree of the asset at `resourcePath`, or null (and `error` set) when it cannot be had.
    const engine::Node* Load(const std::string& resourcePath, std::string& error);
    // The file a resource path names, or nothing (and `error`) when the path leaves the folder.
    std::optional<std::string> FileOf(const std::string& resourcePath, std::string& error) const;

    // The painting controller's loader over a shared library; errors go to the log.
    static PlayerController::ModelAssetLoader Loader(std::shared_ptr<ModelLibrary> library);

private:
    struct Entry {
        std::unique_ptr<engine::Node> tree;
        std::string error;
    };
    std::string folder_;
    ModelTreeMaterials materials_;
    std::map<std::string, Entry, std::less<>> loaded_;
};

}  // namespace Kelvane
