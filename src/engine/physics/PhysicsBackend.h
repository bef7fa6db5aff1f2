#pragma once
// What a PhysicsWorld backend implements. PhysicsWorld checks the arguments (a ray's
// direction arrives with unit length, distances and radii are not negative) and that the
// world is committed; a backend answers as PhysicsWorld.h describes.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/physics/OrientedBox.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;

    virtual void Clear() = 0;
    virtual std::size_t AddBox(const OrientedBox& box, std::uint64_t userId) = 0;
    virtual std::size_t AddMesh(const Mat4& localToWorld, MeshPtr mesh, std::uint64_t userId) = 0;
    virtual void Commit() = 0;
    virtual void SetEntryEnabled(std::size_t entry, bool enabled) = 0;
    virtual std::size_t ColliderCount() const = 0;

    virtual bool Raycast(const Vec3& origin, const Vec3& unitDirection, PhysicsHit& hit,
                         float maxDistance) const = 0;
    virtual std::vector<PhysicsHit> RaycastAll(const Vec3& origin, const Vec3& unitDirection,
                                               float maxDistance) const = 0;
    virtual bool RaycastClearlyFirst(const Vec3& origin, const Vec3& unitDirection, float maxDistance,
                                     std::size_t entry, float margin) const = 0;
    virtual std::vector<std::uint64_t> OverlapSphere(const Vec3& center, float radius) const = 0;
};

// Where along a ray RaycastClearlyFirst may stop looking, for its box met at `distance`: any
// hit that would leave the box less than `margin` ahead lies nearer (the last term covers the
// rounding of a margin far below the distance's precision).
inline float ClearlyFirstBound(float distance, float margin) {
    return distance + 2.0f * margin + 1e-6f * std::abs(distance);
}

// The texture coordinate at barycentric (u, v) of a triangle (weights of its vertices 1 and
// 2); zero when the mesh has no coordinate per vertex.
Vec2 InterpolateUv(const Mesh& mesh, std::uint32_t triangle, float u, float v);

// Whether all three corners of the triangle name existing vertices; other triangles are
// never hit (and keep the numbering of the rest).
bool TriangleInRange(const Mesh& mesh, std::size_t triangle);

}  // namespace engine
