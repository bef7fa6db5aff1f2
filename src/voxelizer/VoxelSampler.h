#pragma once
// Turns voxels into sampled cubes as the mesh sweeps would find them on a voxel-art mesh:
// each voxel that touches outside air becomes one cube whose visible faces are its sides that
// touch outside air, in the order the six sweeps (front, right, left, top, bottom, back) meet
// them; voxels enclosed by others, and the walls of closed cavities, are never seen. The model
// stands centred on the origin in x and z with its base at height 0, then is normalised like a
// mesh: the longest side becomes 1. File axes (x, y, z up) map to world (x, z, y).
#include <optional>
#include <string>

#include "voxelizer/SampledModel.h"
#include "voxelizer/VoxScene.h"

namespace Kelvane {

struct VoxelSamplerSettings {
    int maxAcross = 0;  // when positive, resample so no axis holds more voxels than this
};

class VoxelSampler {
public:
    static std::optional<SampledModel> Sample(const VoxScene& scene, const VoxelSamplerSettings& settings,
                                              std::string& error);
};

}  // namespace Kelvane
