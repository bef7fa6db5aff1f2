#pragma once

#include <filesystem>

#include "modelgen/VoxelGrid.h"
#include "voxelizer/VoxScene.h"

namespace modelgen {

/// Hands a grid to the converter's MagicaVoxel writer. MagicaVoxel is z-up, so
/// grid (x, y, z) becomes file (x, z, y), which the converter reads back as the
/// same world position; grid palette entry i becomes colour index i + 1.
class VoxExport {
public:
    static Kelvane::VoxScene ToScene(const VoxelGrid& grid);
    /// Throws std::runtime_error when the grid cannot be written.
    static void Write(const VoxelGrid& grid, const std::filesystem::path& path);
};

}  // namespace modelgen
