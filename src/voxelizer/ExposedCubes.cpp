#include "voxelizer/ExposedCubes.h"

#include <algorithm>
#include <numeric>

namespace Kelvane {

namespace {

using engine::Vec3;

// The loop order each sweep meets cubes in: outer, inner and along-the-ray coordinates, each
// counted from the sweep's own starting side.
struct SweepOrder {
    Vec3 face;
    int axes[3];      // 0 = x, 1 = y, 2 = z
    bool reverse[3];  // counted from the high end
};

constexpr SweepOrder kOrders[ExposedCubes::kSweeps] = {
    {{0, 0, -1}, {1, 0, 2}, {true, false, false}},   // front: rows top-down, x rising, along +z
    {{1, 0, 0}, {1, 2, 0}, {true, false, true}},     // right: rows top-down, z rising, along -x
    {{-1, 0, 0}, {1, 2, 0}, {true, false, false}},   // left: along +x
    {{0, 1, 0}, {2, 0, 1}, {false, false, true}},    // top: z rising, x rising, along -y
    {{0, -1, 0}, {2, 0, 1}, {false, false, false}},  // bottom: along +y
    {{0, 0, 1}, {1, 0, 2}, {true, false, true}},     // back: rows top-down, x rising, along -z
};

// Grids up to this many cells along an axis are ordered by counting; wider ones (sparse voxel
// scenes) by comparison, whose cost does not grow with the width.
constexpr int kCountingWidth = 1 << 16;

class Ordering {
public:
    Ordering(const std::vector<ExposedCell>& cells, std::array<int, 3> size) : cells_(cells), size_(size) {}

    // The cells sweep s meets, in the order it meets them.
    std::vector<std::uint32_t> Met(int s) const {
        std::vector<std::uint32_t> met;
        for (std::uint32_t i = 0; i < cells_.size(); ++i) {
            if (cells_[i].sides & (1u << s)) {
                met.push_back(i);
            }
        }
        const SweepOrder& order = kOrders[s];
        if (std::max({size_[0], size_[1], size_[2]}) > kCountingWidth) {
            std::sort(met.begin(), met.end(), [&](std::uint32_t a, std::uint32_t b) {
                for (int k = 0; k < 3; ++k) {
                    const int va = Coordinate(order, k, a);
                    const int vb = Coordinate(order, k, b);
                    if (va != vb) {
                        return va < vb;
                    }
                }
                return false;
            });
            return met;
        }
        // Least significant coordinate first; each pass keeps the order of equal values.
        std::vector<std::uint32_t> scratch(met.size());
        for (int k = 2; k >= 0; --k) {
            std::vector<std::uint32_t> starts(static_cast<std::size_t>(size_[order.axes[k]]) + 1, 0);
            for (std::uint32_t i : met) {
                ++starts[static_cast<std::size_t>(Coordinate(order, k, i)) + 1];
            }
            std::partial_sum(starts.begin(), starts.end(), starts.begin());
            for (std::uint32_t i : met) {
                scratch[starts[static_cast<std::size_t>(Coordinate(order, k, i))]++] = i;
            }
            met.swap(scratch);
        }
        return met;
    }

private:
    int Coordinate(const SweepOrder& order, int k, std::uint32_t cell) const {
        const int a = order.axes[k];
        const int v = cells_[cell].p[static_cast<std::size_t>(a)];
        return order.reverse[k] ? size_[static_cast<std::size_t>(a)] - 1 - v : v;
    }

    const std::vector<ExposedCell>& cells_;
    std::array<int, 3> size_;
};

}  // namespace

Vec3 ExposedCubes::Face(int sweep) {
    return kOrders[sweep].face;
}

void ExposedCubes::Emit(const std::vector<ExposedCell>& cells, std::array<int, 3> size, SampledModel& model) {
    const Ordering ordering(cells, size);
    std::vector<int> ids(cells.size(), -1);
    model.cubes.reserve(model.cubes.size() + cells.size());
    for (int s = 0; s < kSweeps; ++s) {
        const Vec3 face = kOrders[s].face;
        for (std::uint32_t i : ordering.Met(s)) {
            int& id = ids[i];
            if (id >= 0) {
                model.cubes[static_cast<std::size_t>(id)].visibleFaces.Add(face);
                continue;
            }
            id = static_cast<int>(model.cubes.size());
            const ExposedCell& e = cells[i];
            SampledCube cube;
            const float edge = model.cubeSize;
            cube.position = {(static_cast<float>(e.p[0]) + 0.5f) * edge + model.min.x,
                             (static_cast<float>(e.p[1]) + 0.5f) * edge + model.min.y,
                             (static_cast<float>(e.p[2]) + 0.5f) * edge + model.min.z};
            cube.color = e.color;
            cube.visibleFace = face;
            cube.visibleFaces.Add(face);
            // The probes of the mesh sweep see no outside air beside or above it.
            cube.bottom = e.sides == (1u << kBottomSweep);
            model.cubes.push_back(std::move(cube));
        }
    }
}

}  // namespace Kelvane
