#include "voxelizer/SurfaceSampler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "engine/core/Format.h"
#include "voxelizer/DuplicateIndex.h"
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
          index_(model.cubeSize, settings.linearDuplicateScan) {}

    void Run(SampledModel& model, SamplerStats& stats) {
        const Sweep sweeps[6] = {
            {{0, 0, 1}, SweepKind::Front, true},    {{-1, 0, 0}, SweepKind::Marching, true},
            {{1, 0, 0}, SweepKind::Marching, true}, {{0, -1, 0}, SweepKind::Marching, true},
            {{0, 1, 0}, SweepKind::Bottom, true},   {{0, 0, -1}, SweepKind::Marching, false}};
        for (int s = 0; s < 6; ++s) {
            const std::vector<Vec3> origins = GridOrigins(s);
            stats.gridRays += origins.size();
            std::vector<std::vector<Candidate>> decided = DecideAll(origins, sweeps[s], stats);
            Apply(decided, sweeps[s], model);
            if (settings_.progress) {
                settings_.progress(s + 1);
            }
        }
    }

private:
    // The grid of each sweep; loop variables advance by repeated addition of the cube size.
    std::vector<Vec3> GridOrigins(int sweep) const {
        std::vector<Vec3> out;
        auto rowsDown = [&](auto&& inner) {
            for (float y = max_.y - half_; y >= min_.y; y -= cubeSize_) {
                inner(y);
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
                });
                break;
            case 4:
                across(min_.z, max_.z, [&](float z) {
                    across(min_.x, max_.x, [&](float x) { out.push_back({x, min_.y - 1, z}); });
                });
                break;
            default:
                rowsDown([&](float y) {
                    across(min_.x, max_.x, [&](float x) { out.push_back({x, y, max_.z + 1}); });
                });
                break;
        }
        return out;
    }

    std::vector<std::vector<Candidate>> DecideAll(const std::vector<Vec3>& origins, const Sweep& sweep,
                                                  SamplerStats& stats) const {
        std::vector<std::vector<Candidate>> decided(origins.size());
        std::atomic<std::size_t> next{0};
        std::atomic<std::uint64_t> rays{0};
        auto work = [&] {
            std::uint64_t local = 0;
            constexpr std::size_t kChunk = 32;
            for (std::size_t start = next.fetch_add(kChunk); start < origins.size();
                 start = next.fetch_add(kChunk)) {
                for (std::size_t i = start; i < std::min(start + kChunk, origins.size()); ++i) {
                    decided[i] = March(origins[i], sweep, local);
                }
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

    // Creates the cubes of one sweep in grid order, then hands them to the duplicate test of
    // later sweeps (the front sweep's at once: it makes no duplicate test of its own).
    void Apply(const std::vector<std::vector<Candidate>>& decided, const Sweep& sweep, SampledModel& model) {
        const Vec3 face = NormalisedOrZero(-sweep.direction);
        std::vector<int> made;
        for (const std::vector<Candidate>& ray : decided) {
            for (const Candidate& c : ray) {
                if (c.duplicateOf >= 0) {
                    model.cubes[static_cast<std::size_t>(c.duplicateOf)].visibleFaces.push_back(face);
                    continue;
                }
                const int id = static_cast<int>(model.cubes.size());
                model.cubes.push_back({c.centre, c.color, face, {face}, c.bottom});
                made.push_back(id);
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

    std::vector<Candidate> March(Vec3 origin, const Sweep& sweep, std::uint64_t& rays) const {
        std::vector<Candidate> out;
        const Vec3 d = sweep.direction;
        const Vec3 face = NormalisedOrZero(-d);
        const float length = sweep.kind == SweepKind::Front ? kUnlimited : kSweepRayLength;
        int orderOfHit = 0;
        for (std::optional<SurfaceHit> hit = Cast(origin, d, length, rays); hit;
             hit = Cast(hit->point + d * half_, d, length, rays)) {
            ++orderOfHit;
            Candidate c;
            c.centre = hit->point + d * half_;
            if (sweep.kind == SweepKind::Front) {
                if (!settings_.isNormalMesh && IsInsideModel(c.centre, orderOfHit, d, rays)) {
                    continue;
                }
            } else {
                if (!settings_.isNormalMesh && IsInsideModel(c.centre, orderOfHit, -face, rays)) {
                    continue;
                }
                c.duplicateOf = index_.Find(c.centre);
            }
            if (c.duplicateOf < 0) {
                const engine::Vec2 weights = rays_.Barycentric(hit->triangle, hit->point);
                c.color = Rgba8::Quantise(source_.ColorAt(hit->triangle, hit->textureCoord, weights));
                c.bottom = sweep.kind == SweepKind::Bottom && SeenFromBelowOnly(hit->point, rays);
            }
            out.push_back(c);
        }
        return out;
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

float ScaleFactor(const engine::Bounds& b) {
    auto inverse = [](float numerator, float extent) {
        return extent > 0.0f ? numerator / extent : kUnlimited;
    };
    return std::min({inverse(0.5f, std::max(std::abs(b.max.x), std::abs(b.min.x))),
                     inverse(1.0f, std::abs(b.max.y)),
                     inverse(0.5f, std::max(std::abs(b.max.z), std::abs(b.min.z)))});
}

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
    if (!(settings.modelVoxelSize > 0.0f)) {
        error = "modelVoxelSize must be positive";
        return std::nullopt;
    }
    // Meshes come placed wherever their author left them; the scale below assumes one standing
    // on the origin, so it is stood there first, as voxel files are.
    const engine::Bounds original = source.mesh.ComputeBounds();
    const Vec3 toOrigin{-original.Center().x, -original.min.y, -original.Center().z};
    const float e = ScaleFactor({original.min + toOrigin, original.max + toOrigin});
    if (!std::isfinite(e) || e <= 0.0f) {
        error = "the mesh has no extent to normalise";
        return std::nullopt;
    }
    auto scaled = std::make_shared<engine::Mesh>();
    scaled->positions.reserve(source.mesh.positions.size());
    for (const Vec3& p : source.mesh.positions) {
        scaled->positions.push_back((p + toOrigin) * e);
    }
    scaled->uvs = source.mesh.uvs;
    scaled->indices = source.mesh.indices;

    SampledModel model;
    model.cubeSize = e * settings.modelVoxelSize;
    const engine::Bounds bounds = scaled->ComputeBounds();
    model.min = bounds.min;
    model.max = bounds.max;
    model.sizeX = bounds.Size().x;
    model.sizeZ = bounds.Size().z;
    constexpr float kMaxCellsAcross = 1024.0f;
    const float across = std::max({bounds.Size().x, bounds.Size().y, bounds.Size().z}) / model.cubeSize;
    // Half a cube of slack: scaling rounds, and an edge chosen to give exactly the limit fits.
    if (across > kMaxCellsAcross + 0.5f) {
        error = engine::Format("modelVoxelSize {0} gives {1} cubes across; at most {2} are allowed",
                               settings.modelVoxelSize, static_cast<int>(across),
                               static_cast<int>(kMaxCellsAcross));
        return std::nullopt;
    }
    SamplerStats local;
    Sampling(source, std::move(scaled), settings, model).Run(model, stats != nullptr ? *stats : local);
    return model;
}

}  // namespace Kelvane
