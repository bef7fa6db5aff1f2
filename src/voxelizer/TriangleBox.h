#pragma once
// Exact tests between one triangle and an axis-aligned cube, as the grid sampler needs them:
// whether they share a point (separating axes: the cube's three axes, the triangle's normal
// and the nine cross products of cube axes and triangle edges), and the point of the
// triangle nearest to a given point.
#include <array>

#include "engine/core/Math.h"

namespace Kelvane {

class TriangleBox {
public:
    // Triangle (a, b, c) made ready for tests against many cubes of half edge `half`: its
    // separating axes and the extent of its projection on each are found once. Keep the
    // coordinates small (near the origin) where the cubes' edges must be met exactly.
    TriangleBox(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, float half);

    // Whether the triangle and the cube around `centre` share a point; touching counts. A
    // triangle without area is tested as its edges.
    bool Overlaps(engine::Vec3 centre) const;

    struct Nearest {
        engine::Vec3 point{0.0f};
        engine::Vec2 weights{0.0f};  // barycentric weights of b and c
        float distanceSquared = 0;
    };
    // The point of triangle (a, b, c) nearest to p.
    static Nearest NearestPoint(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 p);

private:
    struct Axis {
        engine::Vec3 direction;
        float lowest;  // of the corners' projections
        float highest;
        float reach;  // of the cube's projection, either side of its centre's
    };
    float half_;
    engine::Vec3 low_;  // the triangle's bounds
    engine::Vec3 high_;
    std::array<Axis, 10> axes_;  // nine edge axes, then the normal
};

}  // namespace Kelvane
