#include "voxelizer/SurfaceRaycaster.h"

#include <vector>

#include "engine/physics/EmbreeDevice.h"

namespace Kelvane {

SurfaceRaycaster::SurfaceRaycaster(engine::MeshPtr mesh) : mesh_(std::move(mesh)), rays_(*mesh_) {}

std::optional<SurfaceHit> SurfaceRaycaster::Cast(engine::Vec3 origin, engine::Vec3 direction,
                                                 float maxDistance) const {
    engine::MeshRaycaster::Hit hit;
    if (!rays_.Nearest(origin, direction, maxDistance, hit)) {
        return std::nullopt;
    }
    return SurfaceHit{origin + direction * hit.distance, hit.triangle,
                      engine::InterpolateUv(*mesh_, hit.triangle, hit.barycentric.x, hit.barycentric.y)};
}

void SurfaceRaycaster::CastMany(const engine::Vec3* origins, std::size_t count, engine::Vec3 direction,
                                float maxDistance, SurfaceHit* hits, std::uint8_t* found) const {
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

bool SurfaceRaycaster::Hits(engine::Vec3 origin, engine::Vec3 direction, float maxDistance) const {
    return rays_.Any(origin, direction, maxDistance);
}

engine::Vec2 SurfaceRaycaster::Barycentric(std::uint32_t triangle, engine::Vec3 point) const {
    const std::size_t base = 3 * std::size_t{triangle};
    const engine::Vec3 p0 = mesh_->positions[mesh_->indices[base]];
    const engine::Vec3 e1 = mesh_->positions[mesh_->indices[base + 1]] - p0;
    const engine::Vec3 e2 = mesh_->positions[mesh_->indices[base + 2]] - p0;
    const engine::Vec3 d = point - p0;
    const float d11 = glm::dot(e1, e1), d12 = glm::dot(e1, e2), d22 = glm::dot(e2, e2);
    const float d1 = glm::dot(d, e1), d2 = glm::dot(d, e2);
    const float det = d11 * d22 - d12 * d12;
    if (!(det > 0.0f)) {
        return engine::Vec2{0.0f};
    }
    return {(d22 * d1 - d12 * d2) / det, (d11 * d2 - d12 * d1) / det};
}

}  // namespace Kelvane
