#pragma once
// Finds the earliest-made cube whose centre lies within 1e-5 of a position (squared distance
// below 1e-10), as a scan of every earlier cube in creation order would, but through grid
// cells so each query looks at a handful of cubes.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "voxelizer/CellGrid.h"

namespace Kelvane {

class DuplicateIndex {
public:
    // Positions lie in (or near) the box [lo, hi].
    DuplicateIndex(engine::Vec3 lo, engine::Vec3 hi, float cellSize, bool linearScan);

    // Room for this many positions, made at once rather than by growing. Cubes on a surface
    // fill a brick of cells a dozen or more at a time; room for one brick per eight is above
    // what surfaces need, and costs address space only where it goes unused.
    void Reserve(std::size_t positions) {
        if (!linearScan_) {
            cells_.Reserve(positions);
            cells_.ReserveBricks(positions / 8 + 1);
        }
    }
    // Ids must be added in increasing order.
    void Add(int id, engine::Vec3 position);
    // The smallest id within reach, or -1.
    int Find(engine::Vec3 position) const;
    // Readies the memory a Find() at the position will read (CellGrid::Prefetch).
    void Prefetch(engine::Vec3 position, int step) const {
        if (!linearScan_) {
            cells_.Prefetch(position, step);
        }
    }

    static constexpr float kReach = 1e-5f;
    static constexpr float kReachSquared = 1e-10f;

private:
    struct Entry {
        int id;
        engine::Vec3 position;
    };

    bool linearScan_;
    std::vector<Entry> all_;
    CellGrid cells_;
};

}  // namespace Kelvane
