#pragma once

#include <filesystem>
#include <string>

#include "modelgen/VoxelGrid.h"

namespace modelgen {

/// Writes a grid as a MagicaVoxel file (version 150: one SIZE/XYZI model and an
/// RGBA palette). MagicaVoxel is z-up, so grid (x, y, z) is stored as
/// (x, z, y); palette entry i is colour index i + 1.
class VoxWriter {
public:
    static std::string Bytes(const VoxelGrid& grid);
    /// Throws std::runtime_error when the file cannot be written.
    static void Write(const VoxelGrid& grid, const std::filesystem::path& path);
};

}  // namespace modelgen
