#pragma once

#include <string_view>

namespace modelgen {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

/// A solid primitive in voxel coordinates. A voxel belongs to the shape when
/// its centre (the integer coordinates themselves) lies inside or on the border.
struct Shape {
    enum class Kind { Box, Sphere, Ellipsoid, Cylinder, Cone, Line };

    Kind kind = Kind::Box;
    Vec3 a;         ///< box: one corner; sphere/ellipsoid: centre; others: first end
    Vec3 b;         ///< box: opposite corner; cylinder/cone/line: second end (cone: apex side)
    Vec3 radii;     ///< ellipsoid radii; sphere, cylinder and line use radii.x
    double r1 = 0;  ///< cone: radius at the second end (0 for a pointed cone)

    bool Contains(double x, double y, double z) const;
    /// Axis-aligned bounds of the voxel centres that can be inside.
    void Bounds(Vec3& lo, Vec3& hi) const;
};

/// The statement keyword of a shape kind ("box", "sphere", ...).
std::string_view ShapeKeyword(Shape::Kind kind);

}  // namespace modelgen
