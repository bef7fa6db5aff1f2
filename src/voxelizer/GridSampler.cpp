#include "voxelizer/GridSampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/physics/EmbreeDevice.h"
#include "engine/physics/PhysicsBackend.h"
#include "voxelizer/ExposedCubes.h"
#include "voxelizer/MeshNormaliser.h"
#include "voxelizer/ShellRows.h"
#include "voxelizer/TriangleBox.h"

namespace Kelvane {

namespace {

using engine::Vec3;

// In cell units. Cells are tested shrunk by kShrink on every side, so a surface that only
// touches a cell's boundary does not claim it, and each triangle is tested moved kPush behind
// itself, so a face lying on a boundary falls into the cell behind it. kPush > 2 * kShrink
// keeps such a face clear of the shrunk cell's edge.
constexpr float kShrink = 1e-4f;
constexpr float kPush = 3e-4f;
constexpr std::uint32_t kNoTriangle = std::numeric_limits<std::uint32_t>::max();

// The nearest triangle found so far for each cell the surface passes through; cells are
// kept in bricks of 4 x 4 x 4, made when first touched, so memory follows the surface.
class NearestTriangles {
public:
    explicit NearestTriangles(std::array<int, 3> size)
        : size_(size),
          bricks_{(size[0] + 3) / 4, (size[1] + 3) / 4, (size[2] + 3) / 4},
          table_(static_cast<std::size_t>(bricks_[0]) * static_cast<std::size_t>(bricks_[1]) *
                     static_cast<std::size_t>(bricks_[2]),
                 -1) {}

    // Triangles come in increasing order: on equal distance the first one stays.
    void Offer(int x, int y, int z, float distanceSquared, std::uint32_t triangle) {
        int& brick = table_[BrickIndex(x >> 2, y >> 2, z >> 2)];
        if (brick < 0) {
            brick = static_cast<int>(cells_.size() / 64);
            cells_.resize(cells_.size() + 64);
        }
        Cell& c = cells_[static_cast<std::size_t>(brick) * 64 +
                         static_cast<std::size_t>(((y & 3) * 4 + (z & 3)) * 4 + (x & 3))];
        if (c.triangle == kNoTriangle || distanceSquared < c.distanceSquared) {
            c = {distanceSquared, triangle};
        }
    }

    // Calls row(rowIndex, xs, triangles) for every row (y, then z) that holds shell cells,
    // looking only at the bricks that were made.
    template <class F>
    void ForEachRow(F&& row) const {
        std::vector<int> xs;
        std::vector<std::uint32_t> triangles;
        std::vector<std::vector<int>> made(static_cast<std::size_t>(bricks_[2]));  // per brick row z: its x
        for (int by = 0; by < bricks_[1]; ++by) {
            for (int bz = 0; bz < bricks_[2]; ++bz) {
                std::vector<int>& list = made[static_cast<std::size_t>(bz)];
                list.clear();
                for (int bx = 0; bx < bricks_[0]; ++bx) {
                    const int brick = table_[BrickIndex(bx, by, bz)];
                    if (brick >= 0) {
                        list.push_back(bx);
                        list.push_back(brick);
                    }
                }
            }
            for (int y = by * 4; y < std::min(by * 4 + 4, size_[1]); ++y) {
                for (int z = 0; z < size_[2]; ++z) {
                    xs.clear();
                    triangles.clear();
                    const std::vector<int>& list = made[static_cast<std::size_t>(z >> 2)];
                    for (std::size_t i = 0; i < list.size(); i += 2) {
                        const Cell* c = &cells_[static_cast<std::size_t>(list[i + 1]) * 64 +
                                                static_cast<std::size_t>(((y & 3) * 4 + (z & 3)) * 4)];
                        for (int k = 0; k < 4; ++k) {
                            if (c[k].triangle != kNoTriangle) {
                                xs.push_back(list[i] * 4 + k);
                                triangles.push_back(c[k].triangle);
                            }
                        }
                    }
                    if (!xs.empty()) {
                        row(y * size_[2] + z, xs, triangles);
                    }
                }
            }
        }
    }

private:
    struct Cell {
        float distanceSquared = 0;
        std::uint32_t triangle = kNoTriangle;
    };

    std::size_t BrickIndex(int bx, int by, int bz) const {
        return (static_cast<std::size_t>(by) * static_cast<std::size_t>(bricks_[2]) +
                static_cast<std::size_t>(bz)) *
                   static_cast<std::size_t>(bricks_[0]) +
               static_cast<std::size_t>(bx);
    }

    std::array<int, 3> size_;
    std::array<int, 3> bricks_;
    std::vector<int> table_;
    std::vector<Cell> cells_;
};

class Shell {
public:
    Shell(const SourceMesh& source, const engine::Mesh& mesh, const SampledModel& frame,
          std::array<int, 3> size)
        : source_(source),
          mesh_(mesh),
          frame_(frame),
          size_(size),
          cutouts_(source.HasCutouts()),
          nearest_(size) {}

    void Run(const Progress& progress, GridSamplerStats& stats) {
        const std::size_t triangles = mesh_.indices.size() / 3;
        constexpr std::size_t kReportEvery = 4096;
        for (std::size_t t = 0; t < triangles; ++t) {
            Rasterise(static_cast<std::uint32_t>(t), stats);
            if (progress && (t + 1) % kReportEvery == 0) {
                progress("sampling on the grid", t + 1, triangles);
            }
        }
    }

    std::vector<ExposedCell> Exposed(GridSamplerStats& stats) {
        ShellRows rows(size_);
        nearest_.ForEachRow([&](int row, const std::vector<int>& xs, const std::vector<std::uint32_t>&) {
            rows.AddRow(row, xs);
            stats.shellCells += xs.size();
        });
        rows.FindOutsideAir();
        std::vector<ExposedCell> out;
        nearest_.ForEachRow(
            [&](int row, const std::vector<int>& xs, const std::vector<std::uint32_t>& triangles) {
                const int y = row / size_[2];
                const int z = row % size_[2];
                for (std::size_t i = 0; i < xs.size(); ++i) {
                    ExposedCell e{{xs[i], y, z}, 0, {}};
                    for (int s = 0; s < ExposedCubes::kSweeps; ++s) {
                        const Vec3 f = ExposedCubes::Face(s);
                        if (rows.Air(xs[i] + static_cast<int>(f.x), y + static_cast<int>(f.y),
                                     z + static_cast<int>(f.z))) {
                            e.sides = static_cast<std::uint8_t>(e.sides | (1u << s));
                        }
                    }
                    if (e.sides != 0) {
                        e.color = ColourOf(e.p, triangles[i]);
                        out.push_back(e);
                    }
                }
            });
        return out;
    }

private:
    Vec3 Corner(std::uint32_t triangle, int k) const {
        return (mesh_.positions[mesh_.indices[3 * std::size_t{triangle} + static_cast<std::size_t>(k)]] -
                frame_.min) /
               frame_.cubeSize;
    }

    static Vec3 Centre(int x, int y, int z) {
        return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, static_cast<float>(z) + 0.5f};
    }

    // A point a cut-out texture discards is no surface: the cell takes its colour from
    // another triangle through it, or stays empty.
    bool Discarded(std::uint32_t triangle, const TriangleBox::Nearest& n) const {
        return cutouts_ &&
               source_.Discards(triangle, engine::InterpolateUv(mesh_, triangle, n.weights.x, n.weights.y),
                                n.weights);
    }

    Rgba8 ColourOf(std::array<int, 3> cell, std::uint32_t triangle) const {
        const TriangleBox::Nearest n = TriangleBox::NearestPoint(
            Corner(triangle, 0), Corner(triangle, 1), Corner(triangle, 2), Centre(cell[0], cell[1], cell[2]));
        const engine::Vec2 uv = engine::InterpolateUv(mesh_, triangle, n.weights.x, n.weights.y);
        return Rgba8::Quantise(source_.ColorAt(triangle, uv, n.weights));
    }

    // Tests the cells of the triangle's bounds, column by column along the axis its normal is
    // closest to: over one column the plane spans at most two cells along that axis.
    void Rasterise(std::uint32_t triangle, GridSamplerStats& stats) {
        const Vec3 g[3] = {Corner(triangle, 0), Corner(triangle, 1), Corner(triangle, 2)};
        const Vec3 n = glm::cross(g[1] - g[0], g[2] - g[0]);
        const float area = glm::length(n);
        if (!(area > 0.0f)) {
            return;  // no area: adds nothing a closed surface's other triangles do not cover
        }
        const Vec3 unit = n / area;
        const Vec3 s[3] = {g[0] - unit * kPush, g[1] - unit * kPush, g[2] - unit * kPush};
        int lo[3];
        int hi[3];
        for (int a = 0; a < 3; ++a) {
            const float mn = std::min({s[0][a], s[1][a], s[2][a]});
            const float mx = std::max({s[0][a], s[1][a], s[2][a]});
            lo[a] = std::max(0, static_cast<int>(std::ceil(mn - 1.0f + kShrink)));
            hi[a] =
                std::min(size_[static_cast<std::size_t>(a)] - 1, static_cast<int>(std::floor(mx - kShrink)));
            if (lo[a] > hi[a]) {
                return;
            }
        }
        const int t = std::abs(unit.x) >= std::abs(unit.y) && std::abs(unit.x) >= std::abs(unit.z) ? 0
                      : std::abs(unit.y) >= std::abs(unit.z)                                       ? 1
                                                                                                   : 2;
        const int u = (t + 1) % 3;
        const int v = (t + 2) % 3;
        const float plane = glm::dot(unit, s[0]);
        auto along = [&](float pu, float pv) { return (plane - unit[u] * pu - unit[v] * pv) / unit[t]; };
        // Tested near the origin, from the first cell of the bounds: coordinates of a few
        // cells keep the margins of a ten-thousandth of a cell exact.
        const Vec3 origin{static_cast<float>(lo[0]), static_cast<float>(lo[1]), static_cast<float>(lo[2])};
        const TriangleBox box(s[0] - origin, s[1] - origin, s[2] - origin, 0.5f - kShrink);
        int cell[3];
        for (cell[u] = lo[u]; cell[u] <= hi[u]; ++cell[u]) {
            for (cell[v] = lo[v]; cell[v] <= hi[v]; ++cell[v]) {
                const auto fu = static_cast<float>(cell[u]);
                const auto fv = static_cast<float>(cell[v]);
                const float c0 = along(fu, fv), c1 = along(fu + 1, fv), c2 = along(fu, fv + 1),
                            c3 = along(fu + 1, fv + 1);
                const int from =
                    std::max(lo[t], static_cast<int>(std::ceil(std::min({c0, c1, c2, c3}) - 1.0f)));
                const int to = std::min(hi[t], static_cast<int>(std::floor(std::max({c0, c1, c2, c3}))));
                for (cell[t] = from; cell[t] <= to; ++cell[t]) {
                    ++stats.overlapTests;
                    if (box.Overlaps(Centre(cell[0] - lo[0], cell[1] - lo[1], cell[2] - lo[2]))) {
                        const TriangleBox::Nearest point =
                            TriangleBox::NearestPoint(g[0], g[1], g[2], Centre(cell[0], cell[1], cell[2]));
                        if (!Discarded(triangle, point)) {
                            nearest_.Offer(cell[0], cell[1], cell[2], point.distanceSquared, triangle);
                        }
                    }
                }
            }
        }
    }

    const SourceMesh& source_;
    const engine::Mesh& mesh_;
    const SampledModel& frame_;
    std::array<int, 3> size_;
    bool cutouts_;
    NearestTriangles nearest_;
};

// Cells along one axis: the bounds' extent in cubes, rounded up, ignoring the rounding error
// of a mesh exactly a whole number of cubes across.
int CellsAcross(float extent, float cubeSize) {
    return std::max(1, static_cast<int>(std::ceil(extent / cubeSize - 1e-3f)));
}

}  // namespace

std::size_t GridSampler::ExpectedCubes(const SourceMesh& source, float modelVoxelSize) {
    const std::vector<Vec3>& p = source.mesh.positions;
    const std::vector<std::uint32_t>& index = source.mesh.indices;
    double seen = 0;  // twice the areas; normalising scales them and the cube alike
    for (std::size_t t = 0; t + 2 < index.size(); t += 3) {
        const Vec3 n = glm::cross(p[index[t + 1]] - p[index[t]], p[index[t + 2]] - p[index[t]]);
        seen += static_cast<double>(std::max({std::abs(n.x), std::abs(n.y), std::abs(n.z)}));
    }
    const auto edge = static_cast<double>(modelVoxelSize);
    return edge > 0 ? static_cast<std::size_t>(seen / 2 / (edge * edge)) : 0;
}

std::optional<SampledModel> GridSampler::Sample(const SourceMesh& source, float modelVoxelSize,
                                                std::string& error, const Progress& progress,
                                                GridSamplerStats* stats) {
    std::optional<NormalisedMesh> normalised = MeshNormaliser::Normalise(source, modelVoxelSize, error);
    if (!normalised) {
        return std::nullopt;
    }
    SampledModel model = std::move(normalised->frame);
    const Vec3 extent = model.max - model.min;
    const std::array<int, 3> size{CellsAcross(extent.x, model.cubeSize),
                                  CellsAcross(extent.y, model.cubeSize),
                                  CellsAcross(extent.z, model.cubeSize)};
    GridSamplerStats local;
    GridSamplerStats& s = stats != nullptr ? *stats : local;
    Shell shell(source, *normalised->mesh, model, size);
    shell.Run(progress, s);
    ExposedCubes::Emit(shell.Exposed(s), size, model);
    return model;
}

}  // namespace Kelvane
