#include "voxelizer/CellAxes.h"

#include <algorithm>
#include <cmath>

namespace Kelvane {

namespace {

// Cells across one axis of the box; at least one, and never so many that a table of cells
// outgrows what a model of at most 1024 cubes across needs.
int CellsAlong(float extent, float cellSize) {
    constexpr float kMostCells = 2048.0f;
    const float cells = std::ceil(extent / cellSize);
    return cells >= 1.0f ? static_cast<int>(std::min(cells, kMostCells)) : 1;
}

}  // namespace

CellAxes::CellAxes(engine::Vec3 low, engine::Vec3 high, float cellSize)
    : lo(low),
      perCell(1.0f / cellSize),
      cells{CellsAlong(high.x - low.x, cellSize), CellsAlong(high.y - low.y, cellSize),
            CellsAlong(high.z - low.z, cellSize)} {}

}  // namespace Kelvane
