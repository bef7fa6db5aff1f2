#pragma once
// Rays down the empty columns of a voxel grid. A cube whose face looks into a column of empty
// cells that runs straight out of the model is met first by a ray that comes down that column,
// leaning towards the face so slightly that it stays inside the column until it enters the
// cube. So the walls of deep, narrow alleys and shafts are reached, which views along a few
// fixed directions cannot see down to.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace Kelvane {

class GridColumnRays {
public:
    // None unless every centre lies on one grid of spacing `cubeSize` (as voxel models do)
    // no more than `maxAcross` cells across.
    static std::optional<GridColumnRays> Make(const std::vector<engine::Vec3>& centres, float cubeSize,
                                              float maxAcross);

    // A ray from outside every cube that meets cube `index` first, squarely and clearly
    // before any other, when one of its faces looks into a clear column.
    // None also when float rounding over the column's length could blur the ray's pass by
    // the cubes beside it.
    std::optional<engine::Ray> RayTo(std::size_t index) const;

private:
    using Cell = std::array<int, 3>;

    // Which of lines_[axis] runs through `cell`.
    std::size_t LineIndex(int axis, const Cell& cell) const;
    engine::Vec3 Centre(const Cell& cell) const;

    float size_ = 0;
    float cubesFromOrigin_ = 0;
    float offGrid_ = 0;          // the farthest a centre lies from its cell's, in cubes
    engine::Vec3 origin_{0.0f};  // centre of cell (0, 0, 0)
    Cell extent_{};              // cells along each axis
    std::vector<Cell> cells_;    // per cube
    // Per axis, per line of cells along it: the lowest and highest occupied place.
    std::vector<std::pair<int, int>> lines_[3];
};

}  // namespace Kelvane
