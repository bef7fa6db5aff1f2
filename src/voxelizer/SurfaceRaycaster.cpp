/*
 * Answers ray queries against one mesh, singly or in batches, and turns raw hits into points with
 * texture coordinates. Each query takes one of two paths, fixed at construction: without cutouts
 * it goes straight to the mesh raycaster, and with them it goes through NearestSolid, which steps
 * past discarded points until it meets a kept one or gives up. Barycentric stands apart and
 * recovers a point's weights from its position alone.
 */
#include "voxelizer/SurfaceRaycaster.h"

#include <vector>

#include "engine/physics/EmbreeDevice.h"
#include "engine/physics/PhysicsBackend.h"

namespace Kelvane {

namespace {

// A ray that goes on past a discarded point starts again this far beyond it: far below any
// cube (the model is at most 1 across and 1024 cubes) and far above float rounding there.
constexpr float kPastCutout = 1e-5f;
// Past this many discarded points in a row a ray stops; no real texture has that many layers.
constexpr int kMaxCutoutsPerRay = 4096;

}  // namespace

// mesh_ is declared before rays_ and so is initialised first; rays_ must be built from the member,
// as the parameter has been moved from. Surfaces without cutouts are dropped here, which keeps
// their rays on the quick path.
SurfaceRaycaster::SurfaceRaycaster(engine::MeshPtr mesh, const SourceMesh* surfaces)
    : mesh_(std::move(mesh)),
      rays_(*mesh_),
      cutouts_(surfaces != nullptr && surfaces->HasCutouts() ? surfaces : nullptr) {}

std::optional<SurfaceHit> SurfaceRaycaster::Cast(engine::Vec3 origin, engine::Vec3 direction,
                                                 float maxDistance) const {
    if (cutouts_ != nullptr) {
        return NearestSolid(origin, direction, maxDistance);
    }
    engine::MeshRaycaster::Hit hit;
    if (!rays_.Nearest(origin, direction, maxDistance, hit)) {
        return std::nullopt;
    }
    return SurfaceHit{origin + direction * hit.distance, hit.triangle,
                      engine::InterpolateUv(*mesh_, hit.triangle, hit.barycentric.x, hit.barycentric.y)};
}

void SurfaceRaycaster::CastMany(const engine::Vec3* origins, std::size_t count, engine::Vec3 direction,
                                float maxDistance, SurfaceHit* hits, std::uint8_t* found) const {
    if (cutouts_ != nullptr) {  // each ray goes on past discarded points in its own way
        for (std::size_t i = 0; i < count; ++i) {
            const std::optional<SurfaceHit> hit = NearestSolid(origins[i], direction, maxDistance);
            found[i] = hit ? 1 : 0;
            if (hit) {
                hits[i] = *hit;
            }
        }
        return;
    }
    // One buffer per thread keeps concurrent calls apart and reuses its memory from batch to
    // batch.
    thread_local std::vector<engine::MeshRaycaster::Hit> raw;
    raw.resize(count);
    rays_.NearestMany(origins, count, direction, maxDistance, raw.data(), found);
    for (std::size_t i = 0; i < count; ++i) {
        if (found[i] != 0) {
            const engine::MeshRaycaster::Hit& h = raw[i];
            hits[i] = {origins[i] + direction * h.distance, h.triangle,
                       engine::InterpolateUv(*mesh_, h.triangle, h.barycentric.x, h.barycentric.y)};
        }
    }
}

std::optional<SurfaceHit> SurfaceRaycaster::NearestSolid(engine::Vec3 origin, engine::Vec3 direction,
                                                         float maxDistance) const {
    float travelled = 0.0f;
    for (int skipped = 0; skipped < kMaxCutoutsPerRay; ++skipped) {
        engine::MeshRaycaster::Hit hit;
        const engine::Vec3 from = origin + direction * travelled;
        if (!rays_.Nearest(from, direction, maxDistance - travelled, hit)) {
            return std::nullopt;
        }
        const engine::Vec2 uv =
            engine::InterpolateUv(*mesh_, hit.triangle, hit.barycentric.x, hit.barycentric.y);
        if (!cutouts_->Discards(hit.triangle, uv, hit.barycentric)) {
            return SurfaceHit{from + direction * hit.distance, hit.triangle, uv};
        }
        // The hit's distance counts from this step's start, so it is added up. A point discarded
        // at 0.3 on a ray of length 1 restarts it at 0.30001 with 0.69999 left.
        travelled += hit.distance + kPastCutout;
        // Ends the ray before a remaining length of zero or less could be cast.
        if (!(travelled < maxDistance)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool SurfaceRaycaster::Hits(engine::Vec3 origin, engine::Vec3 direction, float maxDistance) const {
    // With cutouts, meeting some triangle is not enough: the point met may be discarded, so the
    // nearest kept one is looked for.
    return cutouts_ != nullptr ? NearestSolid(origin, direction, maxDistance).has_value()
                               : rays_.Any(origin, direction, maxDistance);
}

void SurfaceRaycaster::HitsMany(const engine::Vec3* origins, std::size_t count, engine::Vec3 direction,
                                float maxDistance, std::uint8_t* hit) const {
    if (cutouts_ == nullptr) {
        rays_.AnyMany(origins, count, direction, maxDistance, hit);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        hit[i] = NearestSolid(origins[i], direction, maxDistance) ? 1 : 0;
    }
}

engine::Vec2 SurfaceRaycaster::Barycentric(std::uint32_t triangle, engine::Vec3 point) const {
    const std::size_t base = 3 * std::size_t{triangle};
    const engine::Vec3 p0 = mesh_->positions[mesh_->indices[base]];
    const engine::Vec3 e1 = mesh_->positions[mesh_->indices[base + 1]] - p0;
    const engine::Vec3 e2 = mesh_->positions[mesh_->indices[base + 2]] - p0;
    const engine::Vec3 d = point - p0;
    const float d11 = glm::dot(e1, e1), d12 = glm::dot(e1, e2), d22 = glm::dot(e2, e2);
    const float d1 = glm::dot(d, e1), d2 = glm::dot(d, e2);
    // Solves d = u * e1 + v * e2 by least squares. With e1 = (2, 0, 0), e2 = (0, 2, 0) and d = (1,
    // 0.5, 0), det is 16 and the weights are 0.5 and 0.25.
    const float det = d11 * d22 - d12 * d12;
    // A triangle without area has no unique weights; two zeros put the whole weight on vertex 0
    // and avoid the division. The negated test also catches NaN.
    if (!(det > 0.0f)) {
        return engine::Vec2{0.0f};
    }
    return {(d22 * d1 - d12 * d2) / det, (d11 * d2 - d12 * d1) / det};
}

}  // namespace Kelvane
