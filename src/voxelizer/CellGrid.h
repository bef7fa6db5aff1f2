#pragma once
// Points in cubic cells over a known box, for "which points lie near here" queries. Cells are
// kept in bricks of 4 x 4 x 4, each made when a point first lands in it, under a dense table
// of bricks: memory follows the points, and queries made in sweep order, one beside the
// last, find their cells in memory already at hand (a hash of cells scatters them, and a
// million cubes' queries then wait on memory most of the time). Points beyond the box are
// kept in its border cells, where queries beyond it look too (CellAxes).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "voxelizer/CellAxes.h"

namespace Kelvane {

class CellGrid {
public:
    CellGrid(engine::Vec3 lo, engine::Vec3 hi, float cellSize);

    void Reserve(std::size_t points) { points_.reserve(points); }
    // Room for the cells of this many bricks: their table grows in steps of a whole brick,
    // and by doubling it would copy itself over and over.
    void ReserveBricks(std::size_t bricks) { heads_.reserve(bricks * kBrickCells); }
    void Add(int id, engine::Vec3 position);

    // Calls visit(id, position) for every point in a cell that the box [lo, hi] touches.
    template <class Visit>
    void ForEachIn(engine::Vec3 lo, engine::Vec3 hi, Visit&& visit) const {
        const std::array<int, 3> from{CellOf(lo, 0), CellOf(lo, 1), CellOf(lo, 2)};
        const std::array<int, 3> to{CellOf(hi, 0), CellOf(hi, 1), CellOf(hi, 2)};
        for (int y = from[1]; y <= to[1]; ++y) {
            for (int z = from[2]; z <= to[2]; ++z) {
                for (int x = from[0]; x <= to[0]; ++x) {
                    for (int at = Head(x, y, z); at >= 0; at = points_[static_cast<std::size_t>(at)].next) {
                        const Point& p = points_[static_cast<std::size_t>(at)];
                        visit(p.id, p.position);
                    }
                }
            }
        }
    }

    // Asks the cache for what a query at p reads: its brick's entry in the table (step 0),
    // its cell's latest point (1), then that point (2). Each read needs the one before, so a
    // batch of queries goes faster taking each step for all of them before the next.
    void Prefetch(engine::Vec3 p, int step) const {
        const int x = CellOf(p, 0);
        const int y = CellOf(p, 1);
        const int z = CellOf(p, 2);
        const std::size_t brick = BrickOf(x, y, z);
        if (step == 0) {
            __builtin_prefetch(&table_[brick]);
            return;
        }
        if (table_[brick] < 0) {
            return;
        }
        const std::size_t cell = static_cast<std::size_t>(table_[brick]) * kBrickCells + InBrick(x, y, z);
        if (step == 1) {
            __builtin_prefetch(&heads_[cell]);
        } else if (heads_[cell] >= 0) {
            __builtin_prefetch(&points_[static_cast<std::size_t>(heads_[cell])]);
        }
    }

private:
    struct Point {
        int id;
        int next;  // the cell's next point, -1 at the end
        engine::Vec3 position;
    };
    static constexpr int kBrick = 4;  // BrickOf and InBrick shift and mask by it
    static constexpr int kBrickCells = kBrick * kBrick * kBrick;

    int CellOf(engine::Vec3 p, int axis) const { return axes_.CellOf(p, axis); }
    // Cell coordinates are never negative.
    std::size_t BrickOf(int x, int y, int z) const {
        return (static_cast<std::size_t>(y >> 2) * static_cast<std::size_t>(bricks_[2]) +
                static_cast<std::size_t>(z >> 2)) *
                   static_cast<std::size_t>(bricks_[0]) +
               static_cast<std::size_t>(x >> 2);
    }
    static std::size_t InBrick(int x, int y, int z) {
        return static_cast<std::size_t>(((y & 3) << 4) | ((z & 3) << 2) | (x & 3));
    }
    int Head(int x, int y, int z) const {
        const int brick = table_[BrickOf(x, y, z)];
        return brick < 0 ? -1 : heads_[static_cast<std::size_t>(brick) * kBrickCells + InBrick(x, y, z)];
    }

    CellAxes axes_;
    std::array<int, 3> bricks_;
    std::vector<int> table_;  // per brick: its number among the made ones, -1 if none
    std::vector<int> heads_;  // per cell of the made bricks: its latest point, -1 if none
    std::vector<Point> points_;
};

}  // namespace Kelvane
