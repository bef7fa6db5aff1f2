#include "voxelizer/SurfaceSampler.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "voxelizer/DuplicateIndex.h"
#include "voxelizer/MeshNormaliser.h"
#include "voxelizer/SurfaceProbes.h"
#include "voxelizer/SurfaceRaycaster.h"
#include "voxelizer/WorkerThreads.h"

namespace Kelvane {

namespace {

using engine::Vec3;

constexpr float kUnlimited = std::numeric_limits<float>::infinity();
constexpr float kSweepRayLength = 10.0f;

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
    std::uint8_t place = 0;  // the ray's place in its tile, row by row
};

// Adding zero turns the -0 of a negated axis into +0, so faces print and compare plainly.
Vec3 NormalisedOrZero(Vec3 v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length + Vec3{0.0f} : Vec3{0.0f};
}

// A sweep's grid rays in grid order, row after row. Every row has the same columns, so the
// grid is kept as its two axes (a ray is a row's coordinate and a column's) rather than as a
// list of a million origins at 512 across.
struct Grid {
    // Rays along z have rows along y and columns along x, along x y and z, along y z and x.
    std::vector<float> rows;     // one coordinate per row
    std::vector<float> columns;  // one coordinate per column
    int startAxis = 2;           // the axis the rays go along
    float start = 0.0f;          // where every ray begins along it, outside the model

    std::size_t Columns() const { return columns.size(); }
    std::size_t Rows() const { return columns.empty() ? 0 : rows.size(); }
    std::size_t Size() const { return Rows() * Columns(); }
    // Spelt out per axis: writing a vector's coordinates by a variable index goes through
    // memory, and reading it back whole then waits.
    Vec3 Origin(std::size_t row, std::size_t column) const {
        switch (startAxis) {
            case 0:
                return {start, rows[row], columns[column]};
            case 1:
                return {columns[column], start, rows[row]};
            default:
                return {columns[column], rows[row], start};
        }
    }
};

// Grid rays are cast in tiles of this many rows by this many columns: packets of 16 rays
// four by four across meet fewer nodes of the hierarchy than a strip of 16 in one row.
constexpr std::size_t kTileRows = 4;
constexpr std::size_t kTileColumns = 16;
constexpr std::size_t kTileRays = kTileRows * kTileColumns;

// The rays of one tile in the order they are cast.
struct Tile {
    std::vector<Vec3> origins;
    std::vector<std::uint32_t> ids;    // each ray's place in its sweep's grid order
    std::vector<std::uint8_t> places;  // and in its tile's, row by row (below kTileRays)
};

// One thread's working lists for marching a tile, kept from tile to tile.
struct Scratch {
    Scratch(const SurfaceRaycaster& rays, float cubeSize) : probes(rays, cubeSize) {}

    SurfaceProbes probes;
    std::vector<std::size_t> active;  // the tile's rays still going, by their place in the tile
    std::vector<std::size_t> still;
    std::vector<Vec3> from;  // where each active ray goes on from
    std::vector<SurfaceHit> hits;
    std::vector<std::uint8_t> found;
    std::vector<Vec3> centres;  // of a round's hits
    std::vector<std::uint8_t> inside;
    std::vector<Vec3> below;           // hit points of a round's new bottom-sweep cubes
    std::vector<std::size_t> belowAt;  // and their candidates
    std::vector<std::uint8_t> bottom;
    std::vector<Candidate> decided;  // the tile's, in the order the rounds made them
};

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
        // A million cubes grown by doubling would be copied twice over on the way. The
        // estimate is close but not always above (a smooth mesh's grid rays meet a little more
        // than its area): a sixteenth more costs only address space where it goes unused, and
        // saves copying the whole list at the last few cubes.
        const std::size_t expected = SurfaceSampler::ExpectedCubes(source_, settings_);
        const std::size_t room = expected + expected / 16 + 16;
        model.cubes.reserve(room);
        index_.Reserve(room);
        for (int s = 0; s < 6; ++s) {
            const Grid grid = GridOf(s);
            stats.gridRays += grid.Size();
            std::vector<std::vector<Candidate>> decided = DecideAll(grid, sweeps[s], stats);
            Apply(decided, grid, sweeps[s], model);
            if (settings_.progress) {
                settings_.progress(s + 1);
            }
        }
    }

private:
    // The grid of each sweep; loop variables advance by repeated addition of the cube size.
    Grid GridOf(int sweep) const {
        auto down = [&] {
            std::vector<float> out;
            for (float y = max_.y - half_; y >= min_.y; y -= cubeSize_) {
                out.push_back(y);
            }
            return out;
        };
        auto across = [&](float from, float to) {
            std::vector<float> out;
            for (float v = from + half_; v <= to; v += cubeSize_) {
                out.push_back(v);
            }
            return out;
        };
        switch (sweep) {
            case 0:
                return {down(), across(min_.x, max_.x), 2, min_.z - 1};
            case 1:
                return {down(), across(min_.z, max_.z), 0, max_.x + 1};
            case 2:
                return {down(), across(min_.z, max_.z), 0, min_.x - 1};
            case 3:
                return {across(min_.z, max_.z), across(min_.x, max_.x), 1, max_.y + 1};
            case 4:
                return {across(min_.z, max_.z), across(min_.x, max_.x), 1, min_.y - 1};
            default:
                return {down(), across(min_.x, max_.x), 2, max_.z + 1};
        }
    }

    // The candidates of each tile of grid rays (row by row of tiles), in ray order: one list
    // per tile rather than per ray, as most rays find one surface or none.
    std::vector<std::vector<Candidate>> DecideAll(const Grid& grid, const Sweep& sweep,
                                                  SamplerStats& stats) const {
        const std::size_t tilesAcross = (grid.Columns() + kTileColumns - 1) / kTileColumns;
        const std::size_t tilesDown = (grid.Rows() + kTileRows - 1) / kTileRows;
        std::vector<std::vector<Candidate>> decided(tilesAcross * tilesDown);
        std::atomic<std::size_t> next{0};
        std::atomic<std::uint64_t> rays{0};
        auto work = [&] {
            std::uint64_t local = 0;
            Tile tileRays;
            Scratch scratch(rays_, cubeSize_);
            for (std::size_t tile = next.fetch_add(1); tile < decided.size(); tile = next.fetch_add(1)) {
                TileRays(grid, tile / tilesAcross * kTileRows, tile % tilesAcross * kTileColumns, tileRays);
                MarchTogether(tileRays, sweep, scratch, local, decided[tile]);
            }
            rays += local;
        };
        RunOnThreads(settings_.threads, decided.size(), work);
        stats.rays += rays.load();
        return decided;
    }

    // The rays of the tile whose first row and column are given, column by column, so each
    // run of 16 is four rows by four columns.
    static void TileRays(const Grid& grid, std::size_t row, std::size_t column, Tile& tile) {
        tile.origins.clear();
        tile.ids.clear();
        tile.places.clear();
        const std::size_t lastRow = std::min(row + kTileRows, grid.Rows());
        const std::size_t lastColumn = std::min(column + kTileColumns, grid.Columns());
        for (std::size_t c = column; c < lastColumn; ++c) {
            for (std::size_t r = row; r < lastRow; ++r) {
                tile.origins.push_back(grid.Origin(r, c));
                tile.ids.push_back(static_cast<std::uint32_t>(r * grid.Columns() + c));
                tile.places.push_back(static_cast<std::uint8_t>((r - row) * kTileColumns + (c - column)));
            }
        }
    }

    // Creates the cubes of one sweep in grid order, then hands them to the duplicate test of
    // later sweeps (the front sweep's at once: it makes no duplicate test of its own).
    void Apply(const std::vector<std::vector<Candidate>>& decided, const Grid& grid, const Sweep& sweep,
               SampledModel& model) {
        const Vec3 face = NormalisedOrZero(-sweep.direction);
        const std::size_t first = model.cubes.size();  // the cubes made here follow on from it
        auto take = [&](const Candidate& c) {
            if (c.duplicateOf >= 0) {
                model.cubes[static_cast<std::size_t>(c.duplicateOf)].visibleFaces.Add(face);
                return;
            }
            model.cubes.push_back({c.centre, c.color, face, {face}, c.bottom});
        };
        // Grid order: each row of a band of tiles takes its part of every tile in turn.
        const std::size_t tilesAcross = (grid.Columns() + kTileColumns - 1) / kTileColumns;
        std::vector<std::size_t> at(tilesAcross);
        for (std::size_t band = 0; band * tilesAcross < decided.size(); ++band) {
            std::fill(at.begin(), at.end(), 0);
            const std::size_t lastRow = std::min((band + 1) * kTileRows, grid.Rows());
            for (std::size_t row = band * kTileRows; row < lastRow; ++row) {
                for (std::size_t t = 0; t < tilesAcross; ++t) {
                    const std::vector<Candidate>& tile = decided[band * tilesAcross + t];
                    for (; at[t] < tile.size() && tile[at[t]].ray / grid.Columns() == row; ++at[t]) {
                        take(tile[at[t]]);
                    }
                }
            }
        }
        if (sweep.keptForDuplicateTest) {
            // The cells of a large model left the cache while its rays were cast: each cube's
            // cell is asked for a few cubes ahead (its brick's entry first, then the cell).
            constexpr std::size_t kAhead = 8;
            const std::size_t end = model.cubes.size();
            for (std::size_t id = first; id < end; ++id) {
                if (id + 2 * kAhead < end) {
                    index_.Prefetch(model.cubes[id + 2 * kAhead].position, 0);
                }
                if (id + kAhead < end) {
                    index_.Prefetch(model.cubes[id + kAhead].position, 1);
                }
                index_.Add(static_cast<int>(id), model.cubes[id].position);
            }
        }
    }

    // Decides the hits of one round, each the orderOfHit-th of its grid ray, and appends a
    // candidate for each that is not an inner surface. The first surface of a grid ray is
    // never inside, so the first round makes no inside test.
    void DecideRound(const SurfaceHit* hits, const std::uint8_t* found, const Tile& tile,
                     const std::size_t* active, std::size_t count, int orderOfHit, const Sweep& sweep,
                     Scratch& scratch, std::uint64_t& rays) const {
        const Vec3 d = sweep.direction;
        scratch.centres.clear();
        for (std::size_t k = 0; k < count; ++k) {
            if (found[k] != 0) {
                scratch.centres.push_back(hits[k].point + d * half_);
            }
        }
        scratch.inside.assign(scratch.centres.size(), 0);
        if (!settings_.isNormalMesh && orderOfHit >= 2) {
            // The reverse of the visible face, as the duplicate test is given it: a -0 in a
            // ray direction makes another ray than +0 does.
            const Vec3 along = sweep.kind == SweepKind::Front ? d : -NormalisedOrZero(-d);
            scratch.probes.Inside(scratch.centres.data(), scratch.centres.size(), along,
                                  scratch.inside.data(), rays);
        }
        scratch.below.clear();
        scratch.belowAt.clear();
        for (std::size_t k = 0, j = 0; k < count; ++k) {
            if (found[k] == 0 || scratch.inside[j++] != 0) {
                continue;
            }
            // Made in place: a candidate put together on the stack and copied in is read back
            // before its last bytes are written.
            Candidate& c = scratch.decided.emplace_back();
            c.ray = tile.ids[active[k]];
            c.place = tile.places[active[k]];
            c.centre = scratch.centres[j - 1];
            if (sweep.kind != SweepKind::Front) {  // the front sweep makes no duplicate test
                c.duplicateOf = index_.Find(c.centre);
            }
            if (c.duplicateOf < 0) {
                const engine::Vec2 weights = rays_.Barycentric(hits[k].triangle, hits[k].point);
                c.color = Rgba8::Quantise(source_.ColorAt(hits[k].triangle, hits[k].textureCoord, weights));
                if (sweep.kind == SweepKind::Bottom) {
                    scratch.below.push_back(hits[k].point);
                    scratch.belowAt.push_back(scratch.decided.size() - 1);
                }
            }
        }
        if (!scratch.below.empty()) {
            scratch.bottom.resize(scratch.below.size());
            scratch.probes.SeenFromBelowOnly(scratch.below.data(), scratch.below.size(),
                                             scratch.bottom.data(), rays);
            for (std::size_t k = 0; k < scratch.below.size(); ++k) {
                scratch.decided[scratch.belowAt[k]].bottom = scratch.bottom[k] != 0;
            }
        }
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

    // Sets `out` to the candidates of a tile's grid rays in grid order, each ray's in the
    // order it meets them. The rays are marched together, one surface per round: the
    // parallel rays of a round are cast as one batch, and so are the probes of its hits.
    void MarchTogether(const Tile& tile, const Sweep& sweep, Scratch& scratch, std::uint64_t& rays,
                       std::vector<Candidate>& out) const {
        const Vec3 d = sweep.direction;
        const float length = sweep.kind == SweepKind::Front ? kUnlimited : kSweepRayLength;
        const std::size_t count = tile.origins.size();
        std::vector<std::size_t>& active = scratch.active;
        std::vector<std::size_t>& still = scratch.still;
        std::vector<Vec3>& from = scratch.from;
        scratch.decided.clear();
        active.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            active[i] = i;
        }
        from.assign(tile.origins.begin(), tile.origins.end());
        for (int orderOfHit = 1; !active.empty(); ++orderOfHit) {
            scratch.hits.resize(active.size());
            scratch.found.resize(active.size());
            rays += active.size();
            rays_.CastMany(from.data(), active.size(), d, length, scratch.hits.data(), scratch.found.data());
            Prefetch(scratch.hits.data(), scratch.found.data(), active.size(), sweep);
            DecideRound(scratch.hits.data(), scratch.found.data(), tile, active.data(), active.size(),
                        orderOfHit, sweep, scratch, rays);
            still.clear();
            for (std::size_t k = 0; k < active.size(); ++k) {
                if (scratch.found[k] != 0) {
                    from[still.size()] = scratch.hits[k].point + d * half_;
                    still.push_back(active[k]);
                }
            }
            active.swap(still);
        }
        InGridOrder(scratch.decided, out);
    }

    // Rounds came in order, so each ray's candidates are in the order it met them; a stable
    // counting sort by the ray's place in the tile (row by row) keeps that and makes the whole
    // grid order.
    static void InGridOrder(const std::vector<Candidate>& decided, std::vector<Candidate>& out) {
        std::array<std::uint32_t, kTileRays + 1> starts{};
        for (const Candidate& c : decided) {
            ++starts[c.place + 1u];
        }
        for (std::size_t p = 1; p <= kTileRays; ++p) {
            starts[p] += starts[p - 1];
        }
        out.resize(decided.size());
        for (const Candidate& c : decided) {
            out[starts[c.place]++] = c;
        }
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
