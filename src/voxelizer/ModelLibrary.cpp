/*
 * Loads model assets on demand and keeps the outcome for each resource path, whether a tree or an
 * error text.
 */
#include "voxelizer/ModelLibrary.h"

#include "engine/core/Log.h"
#include "voxelizer/ModelAssetReader.h"
#include "voxelizer/ResourcePath.h"

namespace Kelvane {

ModelLibrary::ModelLibrary(std::string resourceFolder, ModelTreeMaterials materials)
    : folder_(std::move(resourceFolder)), materials_(std::move(materials)) {}

std::optional<std::string> ModelLibrary::FileOf(const std::string& resourcePath, std::string& error) const {
    std::optional<std::string> file = ResourcePath::Resolve(folder_, resourcePath, error);
    if (file) {
        *file += kExtension;
    }
    return file;
}

const engine::Node* ModelLibrary::Load(const std::string& resourcePath, std::string& error) {
    auto found = loaded_.find(resourcePath);
    if (found == loaded_.end()) {
        Entry entry;
        std::string why;
        // `why` is filled by whichever step fails, resolving the path or reading the file, and
        // ends up in the entry's error.
        if (std::optional<std::string> file = FileOf(resourcePath, why)) {
            if (std::optional<ModelAsset> asset = ModelAssetReader::Load(*file, why)) {
                entry.tree = ModelTreeBuilder::Build(*asset, materials_);
            }
        }
        if (!entry.tree) {
            entry.error = "model '" + resourcePath + "': " + why;
        }
        // A failure is stored too, with a null tree, so the next call finds it and does not read
        // the file again.
        found = loaded_.emplace(resourcePath, std::move(entry)).first;
    }
    // Set on success as well, which clears an old message of the caller's.
    error = found->second.error;
    return found->second.tree.get();
}

PlayerController::ModelAssetLoader ModelLibrary::Loader(std::shared_ptr<ModelLibrary> library) {
    // The function owns a share of the library, which keeps the trees it returned alive while it
    // exists.
    return [library = std::move(library)](const std::string& resourcePath) -> const engine::Node* {
        std::string error;
        const engine::Node* tree = library->Load(resourcePath, error);
        if (tree == nullptr) {
            engine::Log::Error(error);
        }
        return tree;
    };
}

}  // namespace Kelvane
