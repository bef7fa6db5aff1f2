#pragma once
// Grid cells that touch outside air, turned into sampled cubes as the six mesh sweeps (front,
// right, left, top, bottom, back) would meet them on a voxel-art mesh: a cell becomes a cube
// in the first sweep that meets one of its open sides, in that sweep's loop order, and each
// later sweep that meets it adds one visible face. Voxel files and meshes sampled on the grid
// share this, so a voxel-shaped mesh and the voxel file it came from give the same cubes.
#include <array>
#include <cstdint>
#include <vector>

#include "voxelizer/SampledModel.h"

namespace Kelvane {

struct ExposedCell {
    std::array<int, 3> p{0, 0, 0};  // cell in world axes, counted from the grid's minimum corner
    std::uint8_t sides = 0;         // bit s: the side sweep s meets touches outside air
    Rgba8 color;
};

class ExposedCubes {
public:
    static constexpr int kSweeps = 6;
    static constexpr int kBottomSweep = 4;

    // The side sweep s meets (a unit axis vector pointing out of the model).
    static engine::Vec3 Face(int sweep);
    // Appends one cube per cell to model.cubes, centred at model.min + (p + 0.5) * cubeSize.
    // `size` is the grid's cell count per axis. A cell whose only open side is its bottom is
    // seen from below only and marked so.
    static void Emit(const std::vector<ExposedCell>& cells, std::array<int, 3> size, SampledModel& model);
};

}  // namespace Kelvane
