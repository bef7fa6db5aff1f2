#pragma once
// Rays against one static triangle mesh in its own space, front faces only (front is the
// side a ray comes from when it meets the triangle against its normal, as in PhysicsWorld;
// rays pass through triangles seen from behind). A single-level hierarchy without the
// world's boxes, instances and hit records: for tools that cast millions of rays at one
// mesh. Queries are const and safe from many threads at once.
#include <embree3/rtcore.h>

#include <cstddef>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace engine {

class MeshRaycaster {
public:
    struct Hit {
        float distance = 0.0f;
        std::uint32_t triangle = 0;
        Vec2 barycentric{0.0f};  // weights of the triangle's vertices 1 and 2
    };

    explicit MeshRaycaster(const Mesh& mesh);
    ~MeshRaycaster();
    MeshRaycaster(const MeshRaycaster&) = delete;
    MeshRaycaster& operator=(const MeshRaycaster&) = delete;

    // The nearest front face along a unit `direction` within maxDistance (may be infinity).
    bool Nearest(const Vec3& origin, const Vec3& direction, float maxDistance, Hit& hit) const;
    // Nearest() for `count` rays along one unit `direction`, cast together: parallel rays
    // from neighbouring origins meet the same nodes of the hierarchy, which the ray tracer
    // then visits once for several rays. found[i] is 1 where ray i hit (0 where it misses); hits[i] is its
    // hit.
    void NearestMany(const Vec3* origins, std::size_t count, const Vec3& direction, float maxDistance,
                     Hit* hits, std::uint8_t* found) const;
    // Whether any front face lies along a unit `direction` within maxDistance.
    bool Any(const Vec3& origin, const Vec3& direction, float maxDistance) const;
    // Any() for `count` rays along one unit `direction`, cast as one batch, each answer
    // exactly Any()'s; hit[i] is 1 where ray i meets a front face, 0 where it does not.
    void AnyMany(const Vec3* origins, std::size_t count, const Vec3& direction, float maxDistance,
                 std::uint8_t* hit) const;

private:
    void NearestPackets(const Vec3* origins, std::size_t count, const Vec3& direction, float maxDistance,
                        Hit* hits, std::uint8_t* found) const;
    void NearestStream(const Vec3* origins, std::size_t count, const Vec3& direction, float maxDistance,
                       Hit* hits, std::uint8_t* found) const;

    RTCScene scene_ = nullptr;
    bool packets_ = false;  // the processor traces 16-ray packets natively
};

}  // namespace engine
