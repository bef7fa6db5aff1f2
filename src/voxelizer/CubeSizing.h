#pragma once
// The cube edge a mesh is sampled with, in the mesh's own units: given outright (the
// converter's modelVoxelSize, `--voxel-size`) or as a number of cubes across the mesh's
// largest side (`--size`). Too many cubes across is refused with the values that would fit.
#include <optional>
#include <string>

#include "voxelizer/SourceMesh.h"

namespace Kelvane {

class CubeSizing {
public:
    // `cubesAcross` > 0 wins over `voxelSize`. Empty, and a message naming the command-line
    // options, when the mesh would be more than `maxAcross` cubes across.
    static std::optional<float> CubeEdge(const SourceMesh& mesh, int cubesAcross, float voxelSize,
                                         int maxAcross, std::string& error);
    // The smallest value of two significant digits at or above `value` (a suggestion to print).
    static float RoundUp(float value);
};

}  // namespace Kelvane
