/*
 * Looks up the smallest id near a position, either by scanning a list or through grid cells; both
 * paths apply the same strict distance test.
 */
#include "voxelizer/DuplicateIndex.h"

namespace Kelvane {

DuplicateIndex::DuplicateIndex(engine::Vec3 lo, engine::Vec3 hi, float cellSize, bool linearScan)
    : linearScan_(linearScan), cells_(lo, hi, cellSize) {}

void DuplicateIndex::Add(int id, engine::Vec3 p) {
    if (linearScan_) {
        all_.push_back({id, p});
    } else {
        cells_.Add(id, p);
    }
}

int DuplicateIndex::Find(engine::Vec3 p) const {
    auto near = [&](engine::Vec3 position) {
        const engine::Vec3 d = position - p;
        return glm::dot(d, d) < kReachSquared;
    };
    if (linearScan_) {
        // Ids rise in insertion order, so the first hit is the smallest.
        for (const Entry& e : all_) {
            if (near(e.position)) {
                return e.id;
            }
        }
        return -1;
    }
    int best = -1;
    cells_.ForEachIn(p - engine::Vec3(kReach), p + engine::Vec3(kReach), [&](int id, engine::Vec3 position) {
        // Keeping the minimum makes the answer independent of the order cells are visited in.
        if ((best < 0 || id < best) && near(position)) {
            best = id;
        }
    });
    return best;
}

}  // namespace Kelvane
