#include "voxelizer/PackedCellGrid.h"

namespace Kelvane {

namespace {

int Bricks(int cells, int shift) {
    return (cells + (1 << shift) - 1) >> shift;
}

}  // namespace

PackedCellGrid::PackedCellGrid(engine::Vec3 lo, engine::Vec3 hi, float cellSize,
                               const std::vector<engine::Vec3>& positions)
    : axes_(lo, hi, cellSize),
      bricks_{Bricks(axes_.cells[0], kShiftX), Bricks(axes_.cells[1], kShiftY),
              Bricks(axes_.cells[2], kShiftZ)},
      table_(static_cast<std::size_t>(bricks_[0]) * static_cast<std::size_t>(bricks_[1]) *
                 static_cast<std::size_t>(bricks_[2]),
             -1) {
    // The bricks any point lands in, numbered in table order so that bricks beside each other
    // lie beside each other in memory; then each cell's points counted, then placed.
    std::vector<std::uint32_t> brickOf(positions.size());
    std::vector<std::uint32_t> cellOf(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const int x = axes_.CellOf(positions[i], 0);
        const int y = axes_.CellOf(positions[i], 1);
        const int z = axes_.CellOf(positions[i], 2);
        const std::size_t brick = BrickOf(x, y, z);
        table_[brick] = 0;
        cellOf[i] = static_cast<std::uint32_t>(CellIndex(0, x, y, z));
        brickOf[i] = static_cast<std::uint32_t>(brick);
    }
    int made = 0;
    for (int& brick : table_) {
        if (brick == 0) {
            brick = made++;
        }
    }
    // Each cell's count, summed into where the cell ends; points placed from the last down
    // leave each cell's start there, and keep their order within it.
    starts_.assign(static_cast<std::size_t>(made) * kBrickCells + 1, 0);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        cellOf[i] += static_cast<std::uint32_t>(static_cast<std::size_t>(table_[brickOf[i]]) * kBrickCells);
        ++starts_[cellOf[i]];
    }
    std::uint32_t at = 0;
    for (std::uint32_t& end : starts_) {
        at += end;
        end = at;
    }
    points_.resize(positions.size());
    for (std::size_t i = positions.size(); i-- > 0;) {
        points_[--starts_[cellOf[i]]] = {positions[i], static_cast<int>(i)};
    }
}

}  // namespace Kelvane
