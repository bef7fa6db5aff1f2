/*
 * Turns a path into its size or its bytes, and on failure writes one reason to `error`. Read runs
 * Check first, so a wrong path gets its specific reason and only a failure of the reading itself
 * gets the general one.
 */
#include "voxelizer/InputFile.h"

#include <filesystem>

#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"

namespace Kelvane {

namespace fs = std::filesystem;

std::optional<std::uintmax_t> InputFile::Check(const std::string& path, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    std::string reason;
    std::uintmax_t size = 0;
    if (!fs::exists(status)) {
        reason = "no such file";
    } else if (fs::is_directory(status)) {
        reason = "it is a folder";
    } else if (!fs::is_regular_file(status)) {
        reason = "not a regular file";
    } else if (size = fs::file_size(path, ec); ec) {
        // file_size sets ec when it fails, and its result then means nothing; the comma lets the
        // condition test ec after the call.
        reason = ec.message();
    }
    if (!reason.empty()) {
        error = engine::Format("cannot read '{0}': {1}", path, reason);
        return std::nullopt;
    }
    return size;
}

std::optional<std::vector<std::uint8_t>> InputFile::Read(const std::string& path, std::string& error) {
    if (!Check(path, error)) {
        return std::nullopt;
    }
    auto bytes = engine::FileSystem::ReadBytes(path);
    if (!bytes) {
        error = engine::Format("cannot read '{0}'", path);
    }
    return bytes;
}

}  // namespace Kelvane
