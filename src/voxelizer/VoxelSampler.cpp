#include "voxelizer/VoxelSampler.h"

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <map>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace Kelvane {

namespace {

using engine::Vec3;

// Colour indices on a dense grid in world axes; 0 is empty.
class Grid {
public:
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
    std::size_t Index(int x, int y, int z) const {
        return (static_cast<std::size_t>(z) * static_cast<std::size_t>(h_) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(w_) +
               static_cast<std::size_t>(x);
    }
    std::uint8_t At(int x, int y, int z) const { return Inside(x, y, z) ? cells_[Index(x, y, z)] : 0; }
    void Set(int x, int y, int z, std::uint8_t v) { cells_[Index(x, y, z)] = v; }

private:
    int w_, h_, d_;
    std::vector<std::uint8_t> cells_;
};

Grid Rasterise(const VoxScene& scene) {
    std::array<int, 3> lo{INT_MAX, INT_MAX, INT_MAX};
    std::array<int, 3> hi{INT_MIN, INT_MIN, INT_MIN};
    auto world = [](const VoxVoxel& v) { return std::array<int, 3>{v.x, v.z, v.y}; };
    for (const VoxVoxel& v : scene.voxels) {
        const auto p = world(v);
        for (std::size_t i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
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
                const auto best = std::max_element(counts.begin() + 1, counts.end());
                if (*best > 0) {
                    out.Set(x, y, z, static_cast<std::uint8_t>(best - counts.begin()));
                }
            }
        }
    }
    return out;
}

// Empty cells reachable from beyond the bounds; cells outside the grid are outside air too.
class OutsideAir {
public:
    explicit OutsideAir(const Grid& g)
        : grid_(g),
          air_(static_cast<std::size_t>(g.W() + 2) * static_cast<std::size_t>(g.H() + 2) *
                   static_cast<std::size_t>(g.D() + 2),
               false) {
        std::deque<std::array<int, 3>> open{{-1, -1, -1}};
        air_[Index(-1, -1, -1)] = true;
        const int steps[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        while (!open.empty()) {
            const auto c = open.front();
            open.pop_front();
            for (const auto& s : steps) {
                const int x = c[0] + s[0], y = c[1] + s[1], z = c[2] + s[2];
                if (x < -1 || y < -1 || z < -1 || x > g.W() || y > g.H() || z > g.D()) {
                    continue;
                }
                if (air_[Index(x, y, z)] || g.At(x, y, z) != 0) {
                    continue;
                }
                air_[Index(x, y, z)] = true;
                open.push_back({x, y, z});
            }
        }
    }

    bool operator()(int x, int y, int z) const { return air_[Index(x, y, z)]; }

private:
    std::size_t Index(int x, int y, int z) const {
        return (static_cast<std::size_t>(z + 1) * static_cast<std::size_t>(grid_.H() + 2) +
                static_cast<std::size_t>(y + 1)) *
                   static_cast<std::size_t>(grid_.W() + 2) +
               static_cast<std::size_t>(x + 1);
    }

    const Grid& grid_;
    std::vector<bool> air_;
};

class SweepEmulation {
public:
    SweepEmulation(const Grid& g, const VoxScene& scene, SampledModel& model)
        : g_(g),
          air_(g),
          palette_(scene.palette),
          model_(model),
          ids_(static_cast<std::size_t>(g.W()) * static_cast<std::size_t>(g.H()) *
                   static_cast<std::size_t>(g.D()),
               -1) {}

    void Run() {
        const int W = g_.W(), H = g_.H(), D = g_.D();
        // front: rows top-down, x rising, along +z
        for (int y = H - 1; y >= 0; --y)
            for (int x = 0; x < W; ++x)
                for (int z = 0; z < D; ++z)
                    Meet(x, y, z, {0, 0, -1}, false);
        // right: rows top-down, z rising, along -x
        for (int y = H - 1; y >= 0; --y)
            for (int z = 0; z < D; ++z)
                for (int x = W - 1; x >= 0; --x)
                    Meet(x, y, z, {1, 0, 0}, false);
        // left: along +x
        for (int y = H - 1; y >= 0; --y)
            for (int z = 0; z < D; ++z)
                for (int x = 0; x < W; ++x)
                    Meet(x, y, z, {-1, 0, 0}, false);
        // top: z rising, x rising, along -y
        for (int z = 0; z < D; ++z)
            for (int x = 0; x < W; ++x)
                for (int y = H - 1; y >= 0; --y)
                    Meet(x, y, z, {0, 1, 0}, false);
        // bottom: along +y
        for (int z = 0; z < D; ++z)
            for (int x = 0; x < W; ++x)
                for (int y = 0; y < H; ++y)
                    Meet(x, y, z, {0, -1, 0}, true);
        // back: rows top-down, x rising, along -z
        for (int y = H - 1; y >= 0; --y)
            for (int x = 0; x < W; ++x)
                for (int z = D - 1; z >= 0; --z)
                    Meet(x, y, z, {0, 0, 1}, false);
    }

private:
    void Meet(int x, int y, int z, Vec3 face, bool bottomSweep) {
        if (g_.At(x, y, z) == 0) {
            return;
        }
        const int fx = static_cast<int>(face.x), fy = static_cast<int>(face.y), fz = static_cast<int>(face.z);
        if (!air_(x + fx, y + fy, z + fz)) {
            return;
        }
        int& id = ids_[g_.Index(x, y, z)];
        if (id >= 0) {
            model_.cubes[static_cast<std::size_t>(id)].visibleFaces.push_back(face);
            return;
        }
        id = static_cast<int>(model_.cubes.size());
        SampledCube cube;
        const float s = model_.cubeSize;
        cube.position = {(static_cast<float>(x) + 0.5f) * s + model_.min.x,
                         (static_cast<float>(y) + 0.5f) * s + model_.min.y,
                         (static_cast<float>(z) + 0.5f) * s + model_.min.z};
        cube.color = palette_[g_.At(x, y, z)];
        cube.visibleFace = face;
        cube.visibleFaces = {face};
        // The probes of the mesh sweep see no outside air beside or above it: seen from below only.
        cube.bottom = bottomSweep && !air_(x + 1, y, z) && !air_(x - 1, y, z) && !air_(x, y, z + 1) &&
                      !air_(x, y, z - 1) && !air_(x, y + 1, z);
        model_.cubes.push_back(std::move(cube));
    }

    const Grid& g_;
    OutsideAir air_;
    const std::array<Rgba8, 256>& palette_;
    SampledModel& model_;
    std::vector<int> ids_;
};

}  // namespace

std::optional<SampledModel> VoxelSampler::Sample(const VoxScene& scene, const VoxelSamplerSettings& settings,
                                                 std::string& error) {
    if (scene.voxels.empty()) {
        error = "the voxel file holds no voxels";
        return std::nullopt;
    }
    Grid grid = Rasterise(scene);
    const int longest = std::max({grid.W(), grid.H(), grid.D()});
    if (settings.maxAcross > 0 && longest > settings.maxAcross) {
        const int factor = (longest + settings.maxAcross - 1) / settings.maxAcross;
        grid = Resample(grid, factor);
        engine::Log::Info(engine::Format("resampled {0} voxels across to {1}", longest,
                                         std::max({grid.W(), grid.H(), grid.D()})));
    }
    SampledModel model;
    model.cubeSize = 1.0f / static_cast<float>(std::max({grid.W(), grid.H(), grid.D()}));
    model.sizeX = static_cast<float>(grid.W()) * model.cubeSize;
    model.sizeZ = static_cast<float>(grid.D()) * model.cubeSize;
    model.min = {-model.sizeX / 2, 0.0f, -model.sizeZ / 2};
    model.max = {model.sizeX / 2, static_cast<float>(grid.H()) * model.cubeSize, model.sizeZ / 2};
    SweepEmulation(grid, scene, model).Run();
    return model;
}

}  // namespace Kelvane
