#include "voxelizer/CellGrid.h"

#include <algorithm>
#include <cmath>

namespace Kelvane {

namespace {

// Cells across one axis of the box; at least one, and never so many that the brick table
// outgrows what a model of at most 1024 cubes across needs.
int CellsAlong(float extent, float cellSize) {
    constexpr float kMostCells = 2048.0f;
    const float cells = std::ceil(extent / cellSize);
    return cells >= 1.0f ? static_cast<int>(std::min(cells, kMostCells)) : 1;
}

}  // namespace

CellGrid::CellGrid(engine::Vec3 lo, engine::Vec3 hi, float cellSize)
    : lo_(lo),
      perCell_(1.0f / cellSize),
      cells_{CellsAlong(hi.x - lo.x, cellSize), CellsAlong(hi.y - lo.y, cellSize),
             CellsAlong(hi.z - lo.z, cellSize)},
      bricks_{(cells_[0] + kBrick - 1) / kBrick, (cells_[1] + kBrick - 1) / kBrick,
              (cells_[2] + kBrick - 1) / kBrick},
      table_(static_cast<std::size_t>(bricks_[0]) * static_cast<std::size_t>(bricks_[1]) *
                 static_cast<std::size_t>(bricks_[2]),
             -1) {}

void CellGrid::Add(int id, engine::Vec3 position) {
    const int x = CellOf(position, 0);
    const int y = CellOf(position, 1);
    const int z = CellOf(position, 2);
    int& brick = table_[BrickOf(x, y, z)];
    if (brick < 0) {
        brick = static_cast<int>(heads_.size() / kBrickCells);
        heads_.resize(heads_.size() + kBrickCells, -1);
    }
    int& head = heads_[static_cast<std::size_t>(brick) * kBrickCells + InBrick(x, y, z)];
    points_.push_back({id, head, position});
    head = static_cast<int>(points_.size() - 1);
}

}  // namespace Kelvane
