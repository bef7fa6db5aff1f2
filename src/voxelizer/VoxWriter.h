#pragma once
// Writes one MagicaVoxel model (version 150: SIZE, XYZI and RGBA chunks). Voxels are moved so
// that the smallest coordinate on each axis is 0; a model must fit 256 voxels on each axis.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "voxelizer/VoxScene.h"

namespace Kelvane {

class VoxWriter {
public:
    static std::optional<std::vector<std::uint8_t>> Write(const VoxScene& scene, std::string& error);
};

}  // namespace Kelvane
