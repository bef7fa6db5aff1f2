#pragma once
// The converter's view of the physics world: nearest front-face hits against one static
// source mesh (front is the side cross(p1 - p0, p2 - p0) points to; rays pass through
// triangles seen from behind, which the inside test relies on). Cast() is const and safe to
// call from many threads at once.
#include <cstdint>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/physics/MeshRaycaster.h"
#include "voxelizer/SourceMesh.h"

namespace Kelvane {

struct SurfaceHit {
    engine::Vec3 point{0.0f};
    std::uint32_t triangle = 0;
    engine::Vec2 textureCoord{0.0f};
};

class SurfaceRaycaster {
public:
    // With `surfaces` (whose triangles are the mesh's), rays pass through the points its
    // materials discard (SourceMesh::Discards) as through empty space.
    explicit SurfaceRaycaster(engine::MeshPtr mesh, const SourceMesh* surfaces = nullptr);

    // `direction` must be unit length; maxDistance may be infinity.
    std::optional<SurfaceHit> Cast(engine::Vec3 origin, engine::Vec3 direction, float maxDistance) const;
    // Cast() for `count` rays along one `direction`, cast together; found[i] is 0 where ray i
    // misses, and hits[i] its hit otherwise.
    void CastMany(const engine::Vec3* origins, std::size_t count, engine::Vec3 direction, float maxDistance,
                  SurfaceHit* hits, std::uint8_t* found) const;
    // Whether Cast() would hit, without finding the nearest surface.
    bool Hits(engine::Vec3 origin, engine::Vec3 direction, float maxDistance) const;
    // Hits() for `count` rays along one `direction`, cast together; hit[i] is 1 where ray i
    // would hit, 0 where it would not.
    void HitsMany(const engine::Vec3* origins, std::size_t count, engine::Vec3 direction, float maxDistance,
                  std::uint8_t* hit) const;
    // Weights of the triangle's vertices 1 and 2 at a point on it.
    engine::Vec2 Barycentric(std::uint32_t triangle, engine::Vec3 point) const;
    // Asks the cache for the corners Barycentric() reads.
    void PrefetchCorners(std::uint32_t triangle) const {
        const std::uint32_t* corner = &mesh_->indices[3 * std::size_t{triangle}];
        for (int k = 0; k < 3; ++k) {
            __builtin_prefetch(&mesh_->positions[corner[k]]);
        }
    }

private:
    std::optional<SurfaceHit> NearestSolid(engine::Vec3 origin, engine::Vec3 direction,
                                           float maxDistance) const;

    engine::MeshPtr mesh_;
    engine::MeshRaycaster rays_;
    const SourceMesh* cutouts_;  // null when no point is discarded
};

}  // namespace Kelvane
