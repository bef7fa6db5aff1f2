/*
 * Builds the brick table and files points in it, each cell being a chain through points_ that
 * starts at its latest point.
 */
#include "voxelizer/CellGrid.h"

namespace Kelvane {

// Brick counts round up: 5 cells across take (5 + 3) / 4 = 2 bricks.
CellGrid::CellGrid(engine::Vec3 lo, engine::Vec3 hi, float cellSize)
    : axes_(lo, hi, cellSize),
      bricks_{(axes_.cells[0] + kBrick - 1) / kBrick, (axes_.cells[1] + kBrick - 1) / kBrick,
              (axes_.cells[2] + kBrick - 1) / kBrick},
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
    // Taken only after the resize, which may move heads_ and leave an earlier reference dangling.
    int& head = heads_[static_cast<std::size_t>(brick) * kBrickCells + InBrick(x, y, z)];
    points_.push_back({id, head, position});
    head = static_cast<int>(points_.size() - 1);
}

}  // namespace Kelvane
