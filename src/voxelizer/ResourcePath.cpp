/*
 * Turns a configured relative path into one under the resource folder by looking at its text
 * alone; the file system is not asked, so a file that does not exist still resolves.
 */
#include "voxelizer/ResourcePath.h"

#include <filesystem>

namespace Kelvane {

std::optional<std::string> ResourcePath::Resolve(const std::string& resourceFolder,
                                                 const std::string& relative, std::string& error) {
    namespace fs = std::filesystem;
    std::string cleaned = relative;
    for (char& c : cleaned) {
        if (c == '\\') {
            c = '/';
        }
    }
    const fs::path path(cleaned);
    if (cleaned.empty() || path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        error = "resource path '" + relative + "' is not relative to the resource folder";
        return std::nullopt;
    }
    // Folding leaves a climb only at the front: "a/../b" becomes "b" and "a/../../b" becomes
    // "../b", so testing the first element is enough.
    const fs::path normal = path.lexically_normal();
    if (normal.empty() || *normal.begin() == ".." || normal == ".") {
        error = "resource path '" + relative + "' leaves the resource folder";
        return std::nullopt;
    }
    return (fs::path(resourceFolder) / normal).string();
}

}  // namespace Kelvane
