/*
 * Vets an output path before it is written to and explains a refusal on standard error, so callers
 * have just an exit code to pick. Neither method creates or opens the output itself.
 */
#include "OutputFile.h"

#include <filesystem>
#include <iostream>

#include "engine/core/FileSystem.h"

namespace Kelvane {

bool OutputFile::IsFolder(const std::string& path) {
    if (!engine::FileSystem::IsDirectory(path)) {
        return false;
    }
    std::cerr << "cubepaint-model: cannot write '" << path << "': it is a folder\n";
    return true;
}

bool OutputFile::Prepare(const std::string& path) {
    if (IsFolder(path)) {
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name such as `model.vox` has an empty parent: it lies in the current folder,
    // which needs no making.
    if (folder.empty() || engine::FileSystem::IsDirectory(folder.string())) {
        return true;
    }
    if (!engine::FileSystem::CreateDirectories(folder.string())) {
        std::cerr << "cubepaint-model: cannot make the folder '" << folder.string() << "' for '" << path
                  << "'\n";
        return false;
    }
    std::cerr << "cubepaint-model: made the folder '" << folder.string() << "', which did not exist\n";
    return true;
}

}  // namespace Kelvane
