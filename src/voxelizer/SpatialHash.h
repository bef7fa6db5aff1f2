#pragma once
// Points in grid cells of one size, for "which points lie near here" queries: one
// open-addressed table of cells over one array of points, each cell's points chained. A
// million cubes make a million cells; a container per cell was most of the cost of the
// converter's neighbour and duplicate queries.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Kelvane {

class SpatialHash {
public:
    explicit SpatialHash(float cellSize) : cellSize_(cellSize) {}

    void Reserve(std::size_t points) { points_.reserve(points); }
    void Add(int id, engine::Vec3 position);

    // Calls visit(id, position) for every point in a cell that the box [lo, hi] touches.
    template <class Visit>
    void ForEachIn(engine::Vec3 lo, engine::Vec3 hi, Visit&& visit) const {
        if (slots_.empty()) {
            return;
        }
        for (std::int64_t x = CellOf(lo.x); x <= CellOf(hi.x); ++x) {
            for (std::int64_t y = CellOf(lo.y); y <= CellOf(hi.y); ++y) {
                for (std::int64_t z = CellOf(lo.z); z <= CellOf(hi.z); ++z) {
                    const Slot& slot = slots_[SlotOf(Key(x, y, z))];
                    for (int at = slot.head; at >= 0; at = points_[static_cast<std::size_t>(at)].next) {
                        const Point& p = points_[static_cast<std::size_t>(at)];
                        visit(p.id, p.position);
                    }
                }
            }
        }
    }

private:
    struct Point {
        int id;
        int next;  // the cell's next point, -1 at the end
        engine::Vec3 position;
    };
    struct Slot {
        std::int64_t key;
        int head;  // -1: empty
    };

    std::int64_t CellOf(float v) const { return static_cast<std::int64_t>(std::floor(v / cellSize_)); }
    // 21 bits per axis; cells wrap far outside the normalised model, which only costs a few
    // extra distance checks.
    static std::int64_t Key(std::int64_t x, std::int64_t y, std::int64_t z) {
        constexpr std::int64_t kMask = (std::int64_t{1} << 21) - 1;
        return (x & kMask) | (y & kMask) << 21 | (z & kMask) << 42;
    }
    // The key's slot, or the empty one it would take.
    std::size_t SlotOf(std::int64_t key) const {
        const std::size_t mask = slots_.size() - 1;
        const std::uint64_t h = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
        for (std::size_t at = static_cast<std::size_t>(h >> 20) & mask;; at = (at + 1) & mask) {
            if (slots_[at].head < 0 || slots_[at].key == key) {
                return at;
            }
        }
    }
    void Grow();

    float cellSize_;
    std::vector<Point> points_;
    std::vector<Slot> slots_;  // size a power of two, at most half full
    std::size_t usedSlots_ = 0;
};

}  // namespace Kelvane
