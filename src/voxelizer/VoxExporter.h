#pragma once
// A model's cubes as MagicaVoxel voxels: each cube on its grid cell, world (x, y, z) mapped
// to file (x, z, y), with a palette of the model's colours in group order.
#include <optional>
#include <string>

#include "voxelizer/ModelAsset.h"
#include "voxelizer/VoxScene.h"

namespace Kelvane {

class VoxExporter {
public:
    // Fails when the model has more than 255 colours or no cubes.
    static std::optional<VoxScene> Export(const ModelAsset& model, std::string& error);
};

}  // namespace Kelvane
