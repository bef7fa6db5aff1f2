#include "voxelizer/SurfaceSampler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "voxelizer/DuplicateIndex.h"
#include "voxelizer/MeshNormaliser.h"
#include "voxelizer/SurfaceRaycaster.h"

namespace Kelvane {

namespace {

using engine::Vec3;

constexpr float kUnlimited = std::numeric_limits<float>::infinity();
constexpr float kSweepRayLength = 10.0f;
// The inside test looks along these, in this order.
constexpr Vec3 kSixDirections[6] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

enum class SweepKind { Front, Marching, Bottom };

struct Sweep {
    Vec3 direction;
    SweepKind kind;
    bool keptForDuplicateTest;  // later sweeps compare against its cubes
};

// One hit of a grid ray, decided against the cubes of earlier sweeps only, so grid rays can
// be decided in any order and on any thread.
struct Candidate {
    std::uint32_t ray = 0;  // the grid ray's place in its sweep's grid order
    Vec3 centre{0.0f};
    int duplicateOf = -1;  // an earlier cube that gains a visible face instead
    Rgba8 color;
    bool bottom = false;
};

// Adding zero turns the -0 of a negated axis into +0, so faces print and compare plainly.
Vec3 NormalisedOrZero(Vec3 v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length + Vec3{0.0f} : Vec3{0.0f};
}

// A sweep's grid rays in grid order, row after row.
struct Grid {
    std::vector<Vec3> origins;
    std::size_t columns = 0;  // rays per row; every row has as many

    std::size_t Rows() const { return columns > 0 ? origins.size() / columns : 0; }
};

// Grid rays are cast in tiles of this many rows by this many columns: packets of 16 rays
// four by four across meet fewer nodes of the hierarchy than a strip of 16 in one row.
constexpr std::size_t kTileRows = 4;
constexpr std::size_t kTileColumns = 16;

class Sampling {
public:
    Sampling(const SourceMesh& source, engine::MeshPtr scaled, const SamplerSettings& settings,
             const SampledModel& model)
        : source_(source),
          rays_(std::move(scaled), &source),
          settings_(settings),
          cubeSize_(model.cubeSize),
          half_(model.cubeSize / 2),
          min_(model.min),
          max_(model.max),
          // Cube centres lie half a cube inside the surface, so within a cube of the bounds.
          index_(model.min - model.cubeSize, model.max + model.cubeSize, model.cubeSize,
                 settings.linearDuplicateScan) {}

    void Run(SampledModel& model, SamplerStats& stats) {
        const Sweep sweeps[6] = {
            {{0, 0, 1}, SweepKind::Front, true},    {{-1, 0, 0}, SweepKind::Marching, true},
            {{1, 0, 0}, SweepKind::Marching, true}, {{0, -1, 0}, SweepKind::Marching, true},
            {{0, 1, 0}, SweepKind::Bottom, true},   {{0, 0, -1}, SweepKind::Marching, false}};
        // A million cubes grown by doubling would be copied twice over on the way.
        model.cubes.reserve(SurfaceSampler::ExpectedCubes(source_, settings_));
        for (int s = 0; s < 6; ++s) {
            const Grid grid = GridOrigins(s);
            stats.gridRays += grid.origins.size();
            std::vector<std::vector<Candidate>> decided = DecideAll(grid, sweeps[s], stats);
            Apply(decided, grid, sweeps[s], model);
            if (settings_.progress) {
                settings_.progress(s + 1);
            }
        }
    }

private:
    // The grid of each sweep; loop variables advance by repeated addition of the cube size.
    Grid GridOrigins(int sweep) const {
        Grid grid;
        std::vector<Vec3>& out = grid.origins;
        std::size_t rows = 0;
        auto rowsDown = [&](auto&& inner) {
            for (float y = max_.y - half_; y >= min_.y; y -= cubeSize_) {
                inner(y);
                ++rows;
            }
        };
        auto across = [&](float from, float to, auto&& body) {
            for (float v = from + half_; v <= to; v += cubeSize_) {
                body(v);
            }
        };
        switch (sweep) {
            case 0:
                rowsDown([&](float y) {
                    across(min_.x, max_.x, [&](float x) { out.push_back({x, y, min_.z - 1}); });
                });
                break;
            case 1:
                rowsDown([&](float y) {
                    across(min_.z, max_.z, [&](float z) { out.push_back({max_.x + 1, y, z}); });
                });
                break;
            case 2:
                rowsDown([&](float y) {
                    across(min_.z, max_.z, [&](float z) { out.push_back({min_.x - 1, y, z}); });
                });
                break;
            case 3:
                across(min_.z, max_.z, [&](float z) {
                    across(min_.x, max_.x, [&](float x) { out.push_back({x, max_.y + 1, z}); });
                    ++rows;
                });
                break;
            case 4:
                across(min_.z, max_.z, [&](float z) {
                    across(min_.x, max_.x, [&](float x) { out.push_back({x, min_.y - 1, z}); });
                    ++rows;
                });
                break;
            default:
                rowsDown([&](float y) {
                    across(min_.x, max_.x, [&](float x) { out.push_back({x, y, max_.z + 1}); });
                });
                break;
        }
        grid.columns = rows > 0 ? out.size() / rows : 0;
        return grid;
    }

    // The candidates of each tile of grid rays (row by row of tiles), in ray order: one list
    // per tile rather than per ray, as most rays find one surface or none.
    std::vector<std::vector<Candidate>> DecideAll(const Grid& grid, const Sweep& sweep,
                                                  SamplerStats& stats) const {
        const std::size_t tilesAcross = (grid.columns + kTileColumns - 1) / kTileColumns;
        const std::size_t tilesDown = (grid.Rows() + kTileRows - 1) / kTileRows;
        std::vector<std::vector<Candidate>> decided(tilesAcross * tilesDown);
        std::atomic<std::size_t> next{0};
        std::atomic<std::uint64_t> rays{0};
        auto work = [&] {
            std::uint64_t local = 0;
            thread_local std::vector<Vec3> origins;
            thread_local std::vector<std::uint32_t> ids;
            for (std::size_t tile = next.fetch_add(1); tile < decided.size(); tile = next.fetch_add(1)) {
                TileRays(grid, tile / tilesAcross * kTileRows, tile % tilesAcross * kTileColumns, origins,
                         ids);
                MarchTogether(origins.data(), ids.data(), origins.size(), sweep, local, decided[tile]);
            }
            rays += local;
        };
        const int threads = settings_.threads > 0
                                ? settings_.threads
                                : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t) {
            pool.emplace_back(work);
        }
        work();
        for (std::thread& t : pool) {
            t.join();
        }
        stats.rays += rays.load();
        return decided;
    }

    // The rays of the tile whose first row and column are given, column by column, so each
    // run of 16 is four rows by four columns.
    static void TileRays(const Grid& grid, std::size_t row, std::size_t column, std::vector<Vec3>& origins,
                         std::vector<std::uint32_t>& ids) {
        origins.clear();
        ids.clear();
        const std::size_t lastRow = std::min(row + kTileRows, grid.Rows());
        const std::size_t lastColumn = std::min(column + kTileColumns, grid.columns);
        for (std::size_t c = column; c < lastColumn; ++c) {
            for (std::size_t r = row; r < lastRow; ++r) {
                const std::size_t id = r * grid.columns + c;
                origins.push_back(grid.origins[id]);
                ids.push_back(static_cast<std::uint32_t>(id));
            }
        }
    }

    // Creates the cubes of one sweep in grid order, then hands them to the duplicate test of
    // later sweeps (the front sweep's at once: it makes no duplicate test of its own).
    void Apply(const std::vector<std::vector<Candidate>>& decided, const Grid& grid, const Sweep& sweep,
               SampledModel& model) {
        const Vec3 face = NormalisedOrZero(-sweep.direction);
        std::vector<int> made;
        auto take = [&](const Candidate& c) {
            if (c.duplicateOf >= 0) {
                model.cubes[static_cast<std::size_t>(c.duplicateOf)].visibleFaces.push_back(face);
                return;
            }
            made.push_back(static_cast<int>(model.cubes.size()));
            model.cubes.push_back({c.centre, c.color, face, {face}, c.bottom});
        };
        // Grid order: each row of a band of tiles takes its part of every tile in turn.
        const std::size_t tilesAcross = (grid.columns + kTileColumns - 1) / kTileColumns;
        std::vector<std::size_t> at(tilesAcross);
        for (std::size_t band = 0; band * tilesAcross < decided.size(); ++band) {
            std::fill(at.begin(), at.end(), 0);
            const std::size_t lastRow = std::min((band + 1) * kTileRows, grid.Rows());
            for (std::size_t row = band * kTileRows; row < lastRow; ++row) {
                for (std::size_t t = 0; t < tilesAcross; ++t) {
                    const std::vector<Candidate>& tile = decided[band * tilesAcross + t];
                    for (; at[t] < tile.size() && tile[at[t]].ray / grid.columns == row; ++at[t]) {
                        take(tile[at[t]]);
                    }
                }
            }
        }
        if (sweep.keptForDuplicateTest) {
            for (int id : made) {
                index_.Add(id, model.cubes[static_cast<std::size_t>(id)].position);
            }
        }
    }

    std::optional<SurfaceHit> Cast(Vec3 origin, Vec3 direction, float length, std::uint64_t& rays) const {
        ++rays;
        return rays_.Cast(origin, direction, length);
    }

    // Whether any surface lies along the ray; cheaper than finding the nearest one.
    bool Hits(Vec3 origin, Vec3 direction, float length, std::uint64_t& rays) const {
        ++rays;
        return rays_.Hits(origin, direction, length);
    }

    bool AllDirectionsHit(Vec3 from, std::uint64_t& rays) const {
        for (const Vec3& d : kSixDirections) {
            if (!Hits(from, d, kUnlimited, rays)) {
                return false;
            }
        }
        return true;
    }

    // True when a surface lies inside the model: closed in on all six sides from just before
    // it, and again from just past the surface behind it. The first surface of a grid ray is
    // never inside (checked first here; the rays it skips have no effect).
    bool IsInsideModel(Vec3 position, int orderOfHit, Vec3 direction, std::uint64_t& rays) const {
        if (orderOfHit < 2) {
            return false;
        }
        const Vec3 n = NormalisedOrZero(direction);
        const Vec3 o = position - n * cubeSize_;
        if (!AllDirectionsHit(o, rays)) {
            return false;
        }
        const std::optional<SurfaceHit> back = Cast(o, -direction, kUnlimited, rays);
        if (!back) {
            return true;
        }
        return AllDirectionsHit(back->point + n * half_, rays);
    }

    // All five probes towards the candidate's centre miss: it is seen from below only.
    bool SeenFromBelowOnly(Vec3 hitPoint, std::uint64_t& rays) const {
        const Vec3 c{hitPoint.x, hitPoint.y + half_, hitPoint.z};
        const Vec3 x{cubeSize_, 0, 0};
        const Vec3 y{0, cubeSize_, 0};
        const Vec3 z{0, 0, cubeSize_};
        return !Hits(c + x, {-1, 0, 0}, cubeSize_, rays) && !Hits(c - x, {1, 0, 0}, cubeSize_, rays) &&
               !Hits(c - z, {0, 0, 1}, cubeSize_, rays) && !Hits(c + z, {0, 0, -1}, cubeSize_, rays) &&
               !Hits(c + y, {0, -1, 0}, cubeSize_, rays);
    }

    // Decides one hit, the orderOfHit-th of its grid ray; appends a candidate unless the hit
    // is an inner surface.
    void Decide(const SurfaceHit& hit, int orderOfHit, const Sweep& sweep, std::uint64_t& rays,
                std::vector<Candidate>& out) const {
        const Vec3 d = sweep.direction;
        Candidate c;
        c.centre = hit.point + d * half_;
        if (sweep.kind == SweepKind::Front) {
            if (!settings_.isNormalMesh && IsInsideModel(c.centre, orderOfHit, d, rays)) {
                return;
            }
        } else {
            // The reverse of the visible face, as the duplicate test is given it: a -0 in a
            // ray direction makes another ray than +0 does.
            if (!settings_.isNormalMesh && IsInsideModel(c.centre, orderOfHit, -NormalisedOrZero(-d), rays)) {
                return;
            }
            c.duplicateOf = index_.Find(c.centre);
        }
        if (c.duplicateOf < 0) {
            const engine::Vec2 weights = rays_.Barycentric(hit.triangle, hit.point);
            c.color = Rgba8::Quantise(source_.ColorAt(hit.triangle, hit.textureCoord, weights));
            c.bottom = sweep.kind == SweepKind::Bottom && SeenFromBelowOnly(hit.point, rays);
        }
        out.push_back(c);
    }

    // Deciding a batch's hits waits on memory (the duplicate test's and the triangles'): all
    // of it is asked for first.
    void Prefetch(const SurfaceHit* hits, const std::uint8_t* found, std::size_t count,
                  const Sweep& sweep) const {
        for (std::size_t k = 0; k < count; ++k) {
            if (found[k] != 0) {
                rays_.PrefetchCorners(hits[k].triangle);
            }
        }
        if (sweep.kind == SweepKind::Front) {
            return;  // it makes no duplicate test
        }
        for (int step = 0; step < 3; ++step) {
            for (std::size_t k = 0; k < count; ++k) {
                if (found[k] != 0) {
                    index_.Prefetch(hits[k].point + sweep.direction * half_, step);
                }
            }
        }
    }

    // Appends the candidates of `count` neighbouring grid rays (`ids` their places in grid
    // order) to `out`, in grid order, each ray's in the order it meets them. The rays are marched together,
    // one surface per round: the parallel rays of a round are cast as one batch.
    void MarchTogether(const Vec3* origins, const std::uint32_t* ids, std::size_t count, const Sweep& sweep,
                       std::uint64_t& rays, std::vector<Candidate>& out) const {
        const Vec3 d = sweep.direction;
        const float length = sweep.kind == SweepKind::Front ? kUnlimited : kSweepRayLength;
        thread_local std::vector<Vec3> from;
        thread_local std::vector<std::size_t> active;
        thread_local std::vector<std::size_t> still;
        thread_local std::vector<SurfaceHit> hits;
        thread_local std::vector<std::uint8_t> found;
        thread_local std::vector<Candidate> decided;
        decided.clear();
        active.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            active[i] = i;
        }
        from.assign(origins, origins + count);
        for (int orderOfHit = 1; !active.empty(); ++orderOfHit) {
            hits.resize(active.size());
            found.resize(active.size());
            rays += active.size();
            rays_.CastMany(from.data(), active.size(), d, length, hits.data(), found.data());
            Prefetch(hits.data(), found.data(), active.size(), sweep);
            still.clear();
            for (std::size_t k = 0; k < active.size(); ++k) {
                if (found[k] == 0) {
                    continue;
                }
                const std::size_t before = decided.size();
                Decide(hits[k], orderOfHit, sweep, rays, decided);
                if (decided.size() > before) {
                    decided.back().ray = ids[active[k]];
                }
                from[still.size()] = hits[k].point + d * half_;
                still.push_back(active[k]);
            }
            active.swap(still);
        }
        // Rounds came in order: a stable sort by ray keeps each ray's candidates in the order
        // it met them.
        std::stable_sort(decided.begin(), decided.end(),
                         [](const Candidate& a, const Candidate& b) { return a.ray < b.ray; });
        out.insert(out.end(), decided.begin(), decided.end());
    }

    const SourceMesh& source_;
    SurfaceRaycaster rays_;
    const SamplerSettings& settings_;
    float cubeSize_;
    float half_;
    Vec3 min_;
    Vec3 max_;
    DuplicateIndex index_;
};

}  // namespace

std::size_t SurfaceSampler::ExpectedCubes(const SourceMesh& source, const SamplerSettings& settings) {
    const std::vector<Vec3>& p = source.mesh.positions;
    const std::vector<std::uint32_t>& index = source.mesh.indices;
    double seen = 0;  // twice the projected areas; normalising scales them and the cube alike
    for (std::size_t t = 0; t + 2 < index.size(); t += 3) {
        const Vec3 n = glm::cross(p[index[t + 1]] - p[index[t]], p[index[t + 2]] - p[index[t]]);
        seen += static_cast<double>(std::abs(n.x) + std::abs(n.y) + std::abs(n.z));
    }
    const auto edge = static_cast<double>(settings.modelVoxelSize);
    const double face = edge * edge;
    return face > 0 ? static_cast<std::size_t>(seen / 2 / face) : 0;
}

std::optional<SampledModel> SurfaceSampler::Sample(const SourceMesh& source, const SamplerSettings& settings,
                                                   std::string& error, SamplerStats* stats) {
    std::optional<NormalisedMesh> normalised =
        MeshNormaliser::Normalise(source, settings.modelVoxelSize, error);
    if (!normalised) {
        return std::nullopt;
    }
    SampledModel model = std::move(normalised->frame);
    SamplerStats local;
    Sampling(source, std::move(normalised->mesh), settings, model)
        .Run(model, stats != nullptr ? *stats : local);
    return model;
}

}  // namespace Kelvane
