#include "voxelizer/DuplicateIndex.h"

#include <cmath>

namespace Kelvane {

DuplicateIndex::DuplicateIndex(float cellSize, bool linearScan)
    : cellSize_(cellSize), linearScan_(linearScan) {}

std::int64_t DuplicateIndex::CellOf(float v) const {
    return static_cast<std::int64_t>(std::floor(v / cellSize_));
}

std::int64_t DuplicateIndex::Key(std::int64_t x, std::int64_t y, std::int64_t z) const {
    // 21 bits per axis; cells wrap far outside the normalised model, which only costs a
    // few extra distance checks.
    constexpr std::int64_t kMask = (std::int64_t{1} << 21) - 1;
    return (x & kMask) | (y & kMask) << 21 | (z & kMask) << 42;
}

void DuplicateIndex::Add(int id, engine::Vec3 p) {
    if (linearScan_) {
        all_.push_back({id, p});
        return;
    }
    cells_[Key(CellOf(p.x), CellOf(p.y), CellOf(p.z))].push_back({id, p});
}

int DuplicateIndex::Find(engine::Vec3 p) const {
    auto near = [&](const Entry& e) {
        const engine::Vec3 d = e.position - p;
        return glm::dot(d, d) < kReachSquared;
    };
    if (linearScan_) {
        for (const Entry& e : all_) {
            if (near(e)) {
                return e.id;
            }
        }
        return -1;
    }
    int best = -1;
    for (std::int64_t x = CellOf(p.x - kReach); x <= CellOf(p.x + kReach); ++x) {
        for (std::int64_t y = CellOf(p.y - kReach); y <= CellOf(p.y + kReach); ++y) {
            for (std::int64_t z = CellOf(p.z - kReach); z <= CellOf(p.z + kReach); ++z) {
                auto found = cells_.find(Key(x, y, z));
                if (found == cells_.end()) {
                    continue;
                }
                for (const Entry& e : found->second) {
                    if ((best < 0 || e.id < best) && near(e)) {
                        best = e.id;
                    }
                }
            }
        }
    }
    return best;
}

}  // namespace Kelvane
