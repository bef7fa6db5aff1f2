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
    // Counted, then placed: each point's cell is found once.
    std::vector<std::uint32_t> cellOf(positions.size());
    std::vector<std::uint32_t> counts;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const int x = axes_.CellOf(positions[i], 0);
        const int y = axes_.CellOf(positions[i], 1);
        const int z = axes_.CellOf(positions[i], 2);
        int& brick = table_[BrickOf(x, y, z)];
        if (brick < 0) {
            brick = static_cast<int>(counts.size() / kBrickCells);
            counts.resize(counts.size() + kBrickCells, 0);
        }
        const std::size_t cell = CellIndex(brick, x, y, z);
        cellOf[i] = static_cast<std::uint32_t>(cell);
        ++counts[cell];
    }
    starts_.resize(counts.size() + 1);
    std::uint32_t at = 0;
    for (std::size_t c = 0; c < counts.size(); ++c) {
        starts_[c] = at;
        at += counts[c];
    }
    starts_.back() = at;
    // The counts become each cell's next free place.
    std::copy(starts_.begin(), starts_.end() - 1, counts.begin());
    points_.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        points_[counts[cellOf[i]]++] = {positions[i], static_cast<int>(i)};
    }
}

}  // namespace Kelvane
