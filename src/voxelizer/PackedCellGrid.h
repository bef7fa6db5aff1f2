#pragma once
// Points given all at once, in cubic cells over their box (CellAxes, as CellGrid has them),
// laid out cell by cell: a query reads each row of cells it touches along x as one run of
// points beside each other in memory, instead of chasing a list per cell. Cells are kept in
// bricks under a dense table of bricks, so memory follows the points; a brick is long along
// x, so the few cells a small query spans along a row mostly lie in one brick, one run.
// Within a cell, points keep the order they were given in.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "voxelizer/CellAxes.h"

namespace Kelvane {

class PackedCellGrid {
public:
    struct Point {
        engine::Vec3 position;
        int id;  // its index among the positions given
    };

    // Positions lie in (or near) the box [lo, hi].
    PackedCellGrid(engine::Vec3 lo, engine::Vec3 hi, float cellSize,
                   const std::vector<engine::Vec3>& positions);

    // Calls visit(first, last) for each run [first, last) of the points in the cells that the
    // box [lo, hi] touches; every such point lies in exactly one run.
    template <class Visit>
    void ForEachRunIn(engine::Vec3 lo, engine::Vec3 hi, Visit&& visit) const {
        const std::array<int, 3> from{axes_.CellOf(lo, 0), axes_.CellOf(lo, 1), axes_.CellOf(lo, 2)};
        const std::array<int, 3> to{axes_.CellOf(hi, 0), axes_.CellOf(hi, 1), axes_.CellOf(hi, 2)};
        for (int y = from[1]; y <= to[1]; ++y) {
            for (int z = from[2]; z <= to[2]; ++z) {
                for (int x = from[0]; x <= to[0];) {
                    const int last = std::min(to[0], x | (kBrickX - 1));  // the row's end in this brick
                    const int brick = table_[BrickOf(x, y, z)];
                    if (brick >= 0) {
                        const std::size_t cell = CellIndex(brick, x, y, z);
                        const Point* first = points_.data() + starts_[cell];
                        const Point* end =
                            points_.data() + starts_[cell + static_cast<std::size_t>(last - x) + 1];
                        if (first != end) {
                            visit(first, end);
                        }
                    }
                    x = last + 1;
                }
            }
        }
    }

private:
    // A brick is 8 x 4 x 2 cells (x, y, z), its cells in x-fastest order.
    static constexpr int kShiftX = 3;
    static constexpr int kShiftY = 2;
    static constexpr int kShiftZ = 1;
    static constexpr int kBrickX = 1 << kShiftX;
    static constexpr std::size_t kBrickCells = std::size_t{1} << (kShiftX + kShiftY + kShiftZ);

    std::size_t BrickOf(int x, int y, int z) const {
        return (static_cast<std::size_t>(y >> kShiftY) * static_cast<std::size_t>(bricks_[2]) +
                static_cast<std::size_t>(z >> kShiftZ)) *
                   static_cast<std::size_t>(bricks_[0]) +
               static_cast<std::size_t>(x >> kShiftX);
    }
    static std::size_t CellIndex(int brick, int x, int y, int z) {
        const int inBrick = ((y & ((1 << kShiftY) - 1)) << (kShiftX + kShiftZ)) |
                            ((z & ((1 << kShiftZ) - 1)) << kShiftX) | (x & (kBrickX - 1));
        return static_cast<std::size_t>(brick) * kBrickCells + static_cast<std::size_t>(inBrick);
    }

    CellAxes axes_;
    std::array<int, 3> bricks_;
    std::vector<int> table_;             // per brick: its number among the made ones, -1 if none
    std::vector<std::uint32_t> starts_;  // per cell of the made bricks, and one past: its first point
    std::vector<Point> points_;          // cell by cell
};

}  // namespace Kelvane
