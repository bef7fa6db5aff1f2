#pragma once
// Finds the earliest-made cube whose centre lies within 1e-5 of a position (squared distance
// below 1e-10), as a scan of every earlier cube in creation order would, but through a hash
// of grid cells so each query looks at a handful of cubes.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "voxelizer/SpatialHash.h"

namespace Kelvane {

class DuplicateIndex {
public:
    DuplicateIndex(float cellSize, bool linearScan);

    // Ids must be added in increasing order.
    void Add(int id, engine::Vec3 position);
    // The smallest id within reach, or -1.
    int Find(engine::Vec3 position) const;

    static constexpr float kReach = 1e-5f;
    static constexpr float kReachSquared = 1e-10f;

private:
    struct Entry {
        int id;
        engine::Vec3 position;
    };

    bool linearScan_;
    std::vector<Entry> all_;
    SpatialHash cells_;
};

}  // namespace Kelvane
