#pragma once
// An oriented box in world space: a centre, three orthonormal axes and the half extents
// along them. Collision shapes of PhysicsWorld are stored in this form.
#include <array>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace engine {

struct OrientedBox {
    Vec3 center{0.0f};
    std::array<Vec3, 3> axes{Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
    Vec3 halfExtents{0.0f};

    // The box of `size` around `localCenter` placed by `localToWorld`. Rotation and scale
    // (also negative or zero scale) are kept exactly; a sheared matrix is squared up.
    static OrientedBox FromMatrix(const Mat4& localToWorld, const Vec3& localCenter, const Vec3& size);

    struct RayHit {
        float distance;
        Vec3 normal;  // world space, unit, against the ray
    };
    // Where a ray with a unit direction enters the box within (0, maxDistance]. A ray whose
    // origin is inside the box or on its surface does not hit it.
    std::optional<RayHit> Raycast(const Vec3& origin, const Vec3& unitDirection, float maxDistance) const;
    // Whether the sphere touches or contains any point of the box.
    bool IntersectsSphere(const Vec3& sphereCenter, float radius) const;
    Bounds WorldBounds() const;
};

}  // namespace engine
