#pragma once
// A model's cubes as MagicaVoxel voxels: each cube snapped to the grid cell its centre lies in
// (cells of the cube size from the model's lower bounds), world (x, y, z) mapped to file
// (x, z, y), with a palette of the model's colours in group order. Cubes sampled from a mesh
// lie off the grid and overlap, so several can fall into one cell: that cell becomes one
// voxel of the colour most of them have (the earliest in group order on a tie).
#include <optional>
#include <string>

#include "voxelizer/ModelAsset.h"
#include "voxelizer/VoxScene.h"

namespace Kelvane {

class VoxExporter {
public:
    // Fails when the model has more than 255 colours or no cubes. `merged`, when given, is
    // set to the number of cubes that went into a cell another cube had already taken.
    static std::optional<VoxScene> Export(const ModelAsset& model, std::string& error,
                                          std::size_t* merged = nullptr);
};

}  // namespace Kelvane
