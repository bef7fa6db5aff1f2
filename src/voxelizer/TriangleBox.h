#pragma once
// Exact tests between one triangle and an axis-aligned cube, as the grid sampler needs them:
// whether they share a point (separating axes: the cube's three axes, the triangle's normal
// and the nine cross products of cube axes and triangle edges), and the point of the
// triangle nearest to a given point.
#include "engine/core/Math.h"

namespace Kelvane {

class TriangleBox {
public:
    // Whether triangle (a, b, c) and the cube of half edge `half` around `centre` share a
    // point; touching counts. A triangle without area is tested as its edges.
    static bool Overlaps(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 centre, float half);

    struct Nearest {
        engine::Vec3 point{0.0f};
        engine::Vec2 weights{0.0f};  // barycentric weights of b and c
        float distanceSquared = 0;
    };
    // The point of triangle (a, b, c) nearest to p.
    static Nearest NearestPoint(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 p);
};

}  // namespace Kelvane
