#include "voxelizer/GridColumnRays.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kelvane {

namespace {

using engine::Vec3;

// Off the grid by more than this share of a cube, the model is not a voxel model.
constexpr float kOffGrid = 1e-3f;
// Where the ray enters the face: this far from its middle along the column, towards the
// closed end, and how far across the column it starts.
constexpr float kDeeper = 0.45f;
constexpr float kAcross = 0.95f;
// The ray passes the cube above the one it meets closer the longer the column is; that pass
// must stay this many times wider than the float rounding of the ray's place over its length,
// or the game's ray test could meet that cube instead.
constexpr float kRoundingMargin = 16.0f;

}  // namespace

std::optional<GridColumnRays> GridColumnRays::Make(const std::vector<Vec3>& centres, float cubeSize,
                                                   float maxAcross) {
    if (centres.empty() || !(cubeSize > 0.0f)) {
        return std::nullopt;
    }
    GridColumnRays g;
    g.size_ = cubeSize;
    Vec3 low{std::numeric_limits<float>::infinity()}, high{-std::numeric_limits<float>::infinity()};
    for (const Vec3& c : centres) {
        low = glm::min(low, c);
        high = glm::max(high, c);
    }
    const Vec3 far = glm::max(glm::abs(low), glm::abs(high)) / cubeSize;
    const Vec3 span = (high - low) / cubeSize;
    g.cubesFromOrigin_ = std::max({far.x, far.y, far.z});
    if (!(g.cubesFromOrigin_ < 1e6f) || !(std::max({span.x, span.y, span.z}) <= maxAcross)) {
        return std::nullopt;
    }
    g.origin_ = low;
    g.cells_.reserve(centres.size());
    for (const Vec3& c : centres) {
        const Vec3 at = (c - low) / cubeSize;
        const Vec3 rounded = glm::round(at);
        const Vec3 off = glm::abs(at - rounded);
        g.offGrid_ = std::max({g.offGrid_, off.x, off.y, off.z});
        if (!(g.offGrid_ <= kOffGrid)) {
            return std::nullopt;
        }
        g.cells_.push_back(
            {static_cast<int>(rounded.x), static_cast<int>(rounded.y), static_cast<int>(rounded.z)});
    }
    for (int k = 0; k < 3; ++k) {
        g.extent_[static_cast<std::size_t>(k)] = static_cast<int>(std::lround(span[k])) + 1;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const std::size_t lines =
            static_cast<std::size_t>(g.extent_[static_cast<std::size_t>((axis + 1) % 3)]) *
            static_cast<std::size_t>(g.extent_[static_cast<std::size_t>((axis + 2) % 3)]);
        g.lines_[axis].assign(lines, {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
    }
    for (const Cell& cell : g.cells_) {
        for (int axis = 0; axis < 3; ++axis) {
            std::pair<int, int>& line = g.lines_[axis][g.LineIndex(axis, cell)];
            line.first = std::min(line.first, cell[static_cast<std::size_t>(axis)]);
            line.second = std::max(line.second, cell[static_cast<std::size_t>(axis)]);
        }
    }
    return g;
}

std::size_t GridColumnRays::LineIndex(int axis, const Cell& cell) const {
    const auto u = static_cast<std::size_t>((axis + 1) % 3), v = static_cast<std::size_t>((axis + 2) % 3);
    return static_cast<std::size_t>(cell[u]) * static_cast<std::size_t>(extent_[v]) +
           static_cast<std::size_t>(cell[v]);
}

Vec3 GridColumnRays::Centre(const Cell& cell) const {
    return origin_ +
           Vec3(static_cast<float>(cell[0]), static_cast<float>(cell[1]), static_cast<float>(cell[2])) *
               size_;
}

std::optional<engine::Ray> GridColumnRays::RayTo(std::size_t index) const {
    const Cell& cube = cells_[index];
    for (int normal = 0; normal < 3; ++normal) {
        for (int side : {1, -1}) {
            // The cell the face looks into; outside the model's box its lines hold nothing.
            Cell air = cube;
            air[static_cast<std::size_t>(normal)] += side;
            const int across = air[static_cast<std::size_t>(normal)];
            const bool outside = across < 0 || across >= extent_[static_cast<std::size_t>(normal)];
            for (int column = 0; column < 3; ++column) {
                if (column == normal) {
                    continue;
                }
                const auto c = static_cast<std::size_t>(column);
                const std::pair<int, int> none{std::numeric_limits<int>::max(),
                                               std::numeric_limits<int>::min()};
                const std::pair<int, int>& line = outside ? none : lines_[column][LineIndex(column, air)];
                for (int up : {1, -1}) {
                    // Every cell from the air cell out of the box along the column is empty.
                    const bool clear = up > 0 ? air[c] > line.second : air[c] < line.first;
                    if (!clear) {
                        continue;
                    }
                    Vec3 n{0.0f}, a{0.0f};
                    n[normal] = static_cast<float>(side);
                    a[column] = static_cast<float>(up);
                    const float cellsOut =
                        up > 0 ? static_cast<float>(extent_[c] - cube[c]) : static_cast<float>(cube[c] + 1);
                    const float pass = kAcross * (0.5f + kDeeper) / (cellsOut + kDeeper);
                    const float rounding =
                        std::numeric_limits<float>::epsilon() * (cubesFromOrigin_ + cellsOut + 1.0f);
                    // The rays are laid out on the grid; the cubes may be off it by offGrid_.
                    if (!(pass > kRoundingMargin * rounding + 2.0f * offGrid_)) {
                        continue;
                    }
                    const Vec3 enter = Centre(cube) + n * (0.5f * size_) - a * (kDeeper * size_);
                    const Vec3 start = enter + a * ((cellsOut + kDeeper) * size_) + n * (kAcross * size_);
                    return engine::Ray{start, glm::normalize(enter - start)};
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace Kelvane
