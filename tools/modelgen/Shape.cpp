/*
 * Decides whether a point lies in one of six solid primitives and gives the box worth scanning for
 * such points. Both methods switch on the kind and read only the fields that kind uses. Cylinder,
 * cone and line share one projection onto the axis from a to b; they differ in how they treat the
 * ends and the radius. A caller can loop over the integer points within Bounds and keep those that
 * Contains accepts.
 */
#include "modelgen/Shape.h"

#include <algorithm>
#include <cmath>

namespace modelgen {
namespace {

// Borders count as inside; the tolerance keeps integer-exact borders inside
// despite rounding in the products below.
constexpr double kEps = 1e-9;

Vec3 Sub(const Vec3& p, const Vec3& q) {
    return {p.x - q.x, p.y - q.y, p.z - q.z};
}
double Dot(const Vec3& p, const Vec3& q) {
    return p.x * q.x + p.y * q.y + p.z * q.z;
}

// The two ends may come in either order, so a box can be given by any pair of opposite corners.
bool Between(double v, double e0, double e1) {
    return v >= std::min(e0, e1) - kEps && v <= std::max(e0, e1) + kEps;
}

// Position along segment a→b (0 at a, 1 at b) and squared distance from the segment's line.
void AlongAxis(const Vec3& p, const Vec3& a, const Vec3& b, double& t, double& dist2) {
    Vec3 d = Sub(b, a);
    Vec3 ap = Sub(p, a);
    double len2 = Dot(d, d);
    // When both ends coincide there is no direction to project on, so t stays 0 and the distance
    // below becomes the distance to that point.
    t = len2 > 0 ? Dot(ap, d) / len2 : 0;
    // Pythagoras: the squared length of ap less the squared part along the axis, which saves
    // building the foot point.
    dist2 = Dot(ap, ap) - t * t * len2;
}

}  // namespace

bool Shape::Contains(double x, double y, double z) const {
    Vec3 p{x, y, z};
    switch (kind) {
        case Kind::Box:
            return Between(x, a.x, b.x) && Between(y, a.y, b.y) && Between(z, a.z, b.z);
        case Kind::Sphere: {
            Vec3 d = Sub(p, a);
            return Dot(d, d) <= radii.x * radii.x + kEps;
        }
        case Kind::Ellipsoid: {
            // Scaling each axis by its radius turns the test into one against the unit sphere, so
            // no radius may be 0.
            Vec3 d{(x - a.x) / radii.x, (y - a.y) / radii.y, (z - a.z) / radii.z};
            return Dot(d, d) <= 1 + kEps;
        }
        case Kind::Cylinder:
        case Kind::Cone: {
            double t = 0, dist2 = 0;
            AlongAxis(p, a, b, t, dist2);
            // Flat ends: points beyond either end are out, however close to the axis.
            if (t < -kEps || t > 1 + kEps) {
                return false;
            }
            // The cone's radius runs linearly between the ends: with 3 at a and 1 at b, halfway
            // gives 3 + (1 - 3) * 0.5 = 2.
            double r = kind == Kind::Cylinder ? radii.x : radii.x + (r1 - radii.x) * std::clamp(t, 0.0, 1.0);
            return dist2 <= r * r + kEps;
        }
        case Kind::Line: {
            double t = 0, dist2 = 0;
            AlongAxis(p, a, b, t, dist2);
            // Clamping picks the nearest point of the segment itself, so a line gets round caps
            // where a cylinder is cut flat.
            double tc = std::clamp(t, 0.0, 1.0);
            Vec3 d = Sub(b, a);
            Vec3 q{a.x + d.x * tc, a.y + d.y * tc, a.z + d.z * tc};
            Vec3 pq = Sub(p, q);
            return Dot(pq, pq) <= radii.x * radii.x + kEps;
        }
    }
    return false;
}

void Shape::Bounds(Vec3& lo, Vec3& hi) const {
    // Sorts the ends on each axis, then widens by pad on every side.
    auto span = [&](const Vec3& p, const Vec3& q, double pad) {
        lo = {std::min(p.x, q.x) - pad, std::min(p.y, q.y) - pad, std::min(p.z, q.z) - pad};
        hi = {std::max(p.x, q.x) + pad, std::max(p.y, q.y) + pad, std::max(p.z, q.z) + pad};
    };
    switch (kind) {
        case Kind::Box:
            span(a, b, 0);
            return;
        case Kind::Sphere:
            span(a, a, radii.x);
            return;
        case Kind::Ellipsoid:
            lo = {a.x - radii.x, a.y - radii.y, a.z - radii.z};
            hi = {a.x + radii.x, a.y + radii.y, a.z + radii.z};
            return;
        case Kind::Cone:
            span(a, b, std::max(radii.x, r1));
            return;
        case Kind::Cylinder:
        case Kind::Line:
            // The radius pads all axes, also along the shape's own, so a cylinder's box may be
            // larger than needed but never cuts it.
            span(a, b, radii.x);
            return;
    }
}

std::string_view ShapeKeyword(Shape::Kind kind) {
    switch (kind) {
        case Shape::Kind::Box:
            return "box";
        case Shape::Kind::Sphere:
            return "sphere";
        case Shape::Kind::Ellipsoid:
            return "ellipsoid";
        case Shape::Kind::Cylinder:
            return "cylinder";
        case Shape::Kind::Cone:
            return "cone";
        case Shape::Kind::Line:
            return "line";
    }
    return "?";
}

}  // namespace modelgen
