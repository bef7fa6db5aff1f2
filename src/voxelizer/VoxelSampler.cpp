/*
 * Turns a list of voxels into a SampledModel made of the cubes that can be seen from outside.
 * Sample rasterises the voxels into a dense Grid, coarsens and trims it when an axis is longer
 * than the settings allow, and takes cube size and bounds from the grid that results. EmitExposed
 * then floods the air around that grid and hands the cells it touches to ExposedCubes, which
 * writes them into the model.
 */
#include "voxelizer/VoxelSampler.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "voxelizer/ExposedCubes.h"

namespace Kelvane {

namespace {

using engine::Vec3;

// Colour indices on a dense grid in world axes; 0 is empty.
class Grid {
public:
    // Each factor is widened before the multiplication, so the cell count is not worked out in
    // int.
    Grid(int w, int h, int d)
        : w_(w),
          h_(h),
          d_(d),
          cells_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(d), 0) {
    }

    int W() const { return w_; }
    int H() const { return h_; }
    int D() const { return d_; }
    bool Inside(int x, int y, int z) const {
        return x >= 0 && y >= 0 && z >= 0 && x < w_ && y < h_ && z < d_;
    }
    // x changes fastest, then y, then z: in a 4 x 3 x 2 grid, (1, 2, 1) is (1 * 3 + 2) * 4 + 1 =
    // 21. The coordinates must lie inside the grid.
    std::size_t Index(int x, int y, int z) const {
        return (static_cast<std::size_t>(z) * static_cast<std::size_t>(h_) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(w_) +
               static_cast<std::size_t>(x);
    }
    // Reading outside the grid gives empty. Resample relies on this for blocks that overhang the
    // far edges, and OutsideAir for its border layer.
    std::uint8_t At(int x, int y, int z) const { return Inside(x, y, z) ? cells_[Index(x, y, z)] : 0; }
    void Set(int x, int y, int z, std::uint8_t v) { cells_[Index(x, y, z)] = v; }

private:
    int w_, h_, d_;
    std::vector<std::uint8_t> cells_;
};

// Scene graphs can place models far apart; a grid past this many cells is refused rather
// than allocated.
constexpr std::int64_t kMaxCells = std::int64_t{1} << 27;

// Needs at least one voxel, because otherwise the bounds keep their INT_MAX and INT_MIN starting
// values; Sample turns an empty scene away first.
std::optional<Grid> Rasterise(const VoxScene& scene, std::string& error) {
    std::array<int, 3> lo{INT_MAX, INT_MAX, INT_MAX};
    std::array<int, 3> hi{INT_MIN, INT_MIN, INT_MIN};
    // Used by both passes, so bounds and cells share one axis order: file (1, 2, 3) becomes world
    // (1, 3, 2).
    auto world = [](const VoxVoxel& v) { return std::array<int, 3>{v.x, v.z, v.y}; };
    for (const VoxVoxel& v : scene.voxels) {
        const auto p = world(v);
        for (std::size_t i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
    std::int64_t cells = 1;
    for (std::size_t i = 0; i < 3; ++i) {
        // The braces make the subtraction 64-bit, so a span wider than int can hold is still
        // measured. A scene of 512 cells on each axis comes to exactly the limit and is accepted.
        cells *= std::int64_t{hi[i]} - lo[i] + 1;
    }
    if (cells > kMaxCells) {
        error = engine::Format("the voxel scene spans {0} x {1} x {2} cells; at most {3} cells are read",
                               hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1, kMaxCells);
        return std::nullopt;
    }
    Grid grid(hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1);
    for (const VoxVoxel& v : scene.voxels) {
        const auto p = world(v);
        grid.Set(p[0] - lo[0], p[1] - lo[1], p[2] - lo[2], v.colorIndex);  // later voxels win
    }
    return grid;
}

// Each cell of f x f x f source voxels becomes one voxel with their most common colour index
// (the lowest on a tie); any solid voxel keeps the cell solid, so thin shells survive.
Grid Resample(const Grid& in, int f) {
    // Rounding up keeps the remainder at the far edges: 10 voxels with f = 4 give 3 cells, the
    // last covering 8 to 11, where 10 and 11 read as empty.
    Grid out((in.W() + f - 1) / f, (in.H() + f - 1) / f, (in.D() + f - 1) / f);
    for (int z = 0; z < out.D(); ++z) {
        for (int y = 0; y < out.H(); ++y) {
            for (int x = 0; x < out.W(); ++x) {
                std::array<int, 256> counts{};
                for (int k = z * f; k < (z + 1) * f; ++k) {
                    for (int j = y * f; j < (y + 1) * f; ++j) {
                        for (int i = x * f; i < (x + 1) * f; ++i) {
                            ++counts[in.At(i, j, k)];
                        }
                    }
                }
                // The search skips entry 0, so empty cells have no vote: seven empty cells and one
                // of index 5 give 5. max_element returns the first of equal counts, which settles
                // ties.
                const auto best = std::max_element(counts.begin() + 1, counts.end());
                if (*best > 0) {
                    out.Set(x, y, z, static_cast<std::uint8_t>(best - counts.begin()));
                }
            }
        }
    }
    return out;
}

// The grid cut down to its solid cells' bounds, so a model is placed by what it holds.
Grid Trim(const Grid& in) {
    // The bounds start inside out and only become valid once a solid cell is met, so the grid must
    // hold at least one.
    int lo[3] = {in.W(), in.H(), in.D()};
    int hi[3] = {-1, -1, -1};
    for (int z = 0; z < in.D(); ++z) {
        for (int y = 0; y < in.H(); ++y) {
            for (int x = 0; x < in.W(); ++x) {
                if (in.At(x, y, z) != 0) {
                    const int p[3] = {x, y, z};
                    for (int a = 0; a < 3; ++a) {
                        lo[a] = std::min(lo[a], p[a]);
                        hi[a] = std::max(hi[a], p[a]);
                    }
                }
            }
        }
    }
    Grid out(hi[0] - lo[0] + 1, hi[1] - lo[1] + 1, hi[2] - lo[2] + 1);
    for (int z = 0; z < out.D(); ++z) {
        for (int y = 0; y < out.H(); ++y) {
            for (int x = 0; x < out.W(); ++x) {
                out.Set(x, y, z, in.At(x + lo[0], y + lo[1], z + lo[2]));
            }
        }
    }
    return out;
}

// Empty cells reachable from beyond the bounds; cells outside the grid are outside air too.
class OutsideAir {
public:
    // Flood fill over the grid widened by one empty layer on each side. The layer makes corner 0 a
    // certain starting point and links the air on all six sides. Steps go through faces only, so
    // air does not pass between two voxels that touch just along an edge.
    explicit OutsideAir(const Grid& g)
        : w_(g.W() + 2),
          h_(g.H() + 2),
          d_(g.D() + 2),
          air_(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * static_cast<std::size_t>(d_),
               0) {
        std::vector<std::size_t> open{0};
        air_[0] = 1;
        const std::size_t strideY = static_cast<std::size_t>(w_);
        const std::size_t strideZ = strideY * static_cast<std::size_t>(h_);
        while (!open.empty()) {
            const std::size_t i = open.back();
            open.pop_back();
            const int x = static_cast<int>(i % strideY),
                      y = static_cast<int>((i / strideY) % static_cast<std::size_t>(h_)),
                      z = static_cast<int>(i / strideZ);
            // inside is tested first because j wraps round when a step leaves the low end, and it
            // must not be used as a subscript then. Marking a cell when it is pushed, not when it
            // is popped, puts it on the stack once at most.
            auto visit = [&](bool inside, std::size_t j, int cx, int cy, int cz) {
                // Subtracting 1 turns widened coordinates into grid coordinates.
                if (inside && air_[j] == 0 && g.At(cx - 1, cy - 1, cz - 1) == 0) {
                    air_[j] = 1;
                    open.push_back(j);
                }
            };
            visit(x > 0, i - 1, x - 1, y, z);
            visit(x + 1 < w_, i + 1, x + 1, y, z);
            visit(y > 0, i - strideY, x, y - 1, z);
            visit(y + 1 < h_, i + strideY, x, y + 1, z);
            visit(z > 0, i - strideZ, x, y, z - 1);
            visit(z + 1 < d_, i + strideZ, x, y, z + 1);
        }
    }

    // Takes grid coordinates from -1 up to and including the grid's size, which covers each
    // neighbour of a cell in the grid.
    bool operator()(int x, int y, int z) const { return air_[Index(x, y, z)] != 0; }

private:
    std::size_t Index(int x, int y, int z) const {
        return (static_cast<std::size_t>(z + 1) * static_cast<std::size_t>(h_) +
                static_cast<std::size_t>(y + 1)) *
                   static_cast<std::size_t>(w_) +
               static_cast<std::size_t>(x + 1);
    }

    int w_, h_, d_;
    std::vector<std::uint8_t> air_;
};

// The voxels that touch outside air, with the sides that do, as the sweeps would meet them.
void EmitExposed(const Grid& g, const VoxScene& scene, SampledModel& model) {
    const OutsideAir air(g);
    std::vector<ExposedCell> exposed;
    for (int z = 0; z < g.D(); ++z) {
        for (int y = 0; y < g.H(); ++y) {
            for (int x = 0; x < g.W(); ++x) {
                const std::uint8_t index = g.At(x, y, z);
                if (index == 0) {
                    continue;
                }
                ExposedCell e{{x, y, z}, 0, scene.palette[index]};
                for (int s = 0; s < ExposedCubes::kSweeps; ++s) {
                    const Vec3 f = ExposedCubes::Face(s);
                    // The casts need face directions with whole-number components. Bit s stands
                    // for sweep s, so a voxel open to sweeps 0 and 3 gets sides 1 + 8 = 9.
                    if (air(x + static_cast<int>(f.x), y + static_cast<int>(f.y),
                            z + static_cast<int>(f.z))) {
                        e.sides = static_cast<std::uint8_t>(e.sides | (1u << s));
                    }
                }
                if (e.sides != 0) {
                    exposed.push_back(e);
                }
            }
        }
    }
    ExposedCubes::Emit(exposed, {g.W(), g.H(), g.D()}, model);
}

}  // namespace

std::optional<SampledModel> VoxelSampler::Sample(const VoxScene& scene, const VoxelSamplerSettings& settings,
                                                 std::string& error) {
    if (scene.voxels.empty()) {
        error = "the voxel file holds no voxels";
        return std::nullopt;
    }
    std::optional<Grid> rasterised = Rasterise(scene, error);
    if (!rasterised) {
        return std::nullopt;
    }
    Grid grid = std::move(*rasterised);
    const int longest = std::max({grid.W(), grid.H(), grid.D()});
    if (settings.maxAcross > 0 && longest > settings.maxAcross) {
        // Rounded up so the result stays within the limit: 100 voxels with maxAcross 30 give
        // factor 4 and 25 cells, where factor 3 would leave 34.
        const int factor = (longest + settings.maxAcross - 1) / settings.maxAcross;
        grid = Trim(Resample(grid, factor));
        engine::Log::Info(engine::Format("resampled {0} voxels across to {1}", longest,
                                         std::max({grid.W(), grid.H(), grid.D()})));
    }
    SampledModel model;
    // Measured after any resampling, so the longest side is 1 for the final grid: 20 x 40 x 10
    // cells give a cube size of 0.025, sizeX 0.5 and sizeZ 0.25, with x running from -0.25 to 0.25
    // and y from 0 to 1.
    model.cubeSize = 1.0f / static_cast<float>(std::max({grid.W(), grid.H(), grid.D()}));
    model.sizeX = static_cast<float>(grid.W()) * model.cubeSize;
    model.sizeZ = static_cast<float>(grid.D()) * model.cubeSize;
    model.min = {-model.sizeX / 2, 0.0f, -model.sizeZ / 2};
    model.max = {model.sizeX / 2, static_cast<float>(grid.H()) * model.cubeSize, model.sizeZ / 2};
    EmitExposed(grid, scene, model);
    return model;
}

}  // namespace Kelvane
