/*
 * Splits the cube test into work per triangle and work per cube. The constructor projects the
 * corners on ten directions and stores the extents with the cube's reach, so Overlaps needs one
 * dot product per stored axis and stops at the first gap. NearestPoint shares none of that state:
 * it sorts p into a region from six dot products and returns early from the first that fits.
 */
#include "voxelizer/TriangleBox.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Kelvane {

using engine::Vec2;
using engine::Vec3;

TriangleBox::TriangleBox(Vec3 a, Vec3 b, Vec3 c, float half)
    : half_(half), low_(glm::min(a, glm::min(b, c))), high_(glm::max(a, glm::max(b, c))) {
    const Vec3 edges[3] = {b - a, c - b, a - c};
    std::size_t k = 0;
    // Directions are not normalised: extents and reach both grow with the length of d, so the
    // comparisons stay valid without a square root.
    auto add = [&](Vec3 d) {
        const float pa = glm::dot(d, a);
        const float pb = glm::dot(d, b);
        const float pc = glm::dot(d, c);
        axes_[k++] = {d, std::min({pa, pb, pc}), std::max({pa, pb, pc}),
                      half * (std::abs(d.x) + std::abs(d.y) + std::abs(d.z))};
    };
    for (const Vec3& e : edges) {
        // The cube's x, y and z axes crossed with the edge.
        add({0.0f, -e.z, e.y});
        add({e.z, 0.0f, -e.x});
        add({-e.y, e.x, 0.0f});
    }
    // Without area this direction is zero, so its extent and reach are zero too and it can never
    // report a gap.
    add(glm::cross(edges[0], edges[1]));
}

bool TriangleBox::Overlaps(Vec3 centre) const {
    for (int axis = 0; axis < 3; ++axis) {
        // Strict comparisons make touching count: with half 0.5, low 1.5 and centre 1, the gap 0.5
        // does not separate.
        if (low_[axis] - centre[axis] > half_ || high_[axis] - centre[axis] < -half_) {
            return false;
        }
    }
    for (const Axis& axis : axes_) {
        const float p = glm::dot(axis.direction, centre);
        if (axis.lowest - p > axis.reach || axis.highest - p < -axis.reach) {
            return false;
        }
    }
    return true;
}

// The regions of the triangle's plane, tested in turn (vertex, edge, face).
TriangleBox::Nearest TriangleBox::NearestPoint(Vec3 a, Vec3 b, Vec3 c, Vec3 p) {
    auto result = [&p](Vec3 point, float wb, float wc) {
        const Vec3 d = point - p;
        return Nearest{point, Vec2{wb, wc}, glm::dot(d, d)};
    };
    const Vec3 ab = b - a;
    const Vec3 ac = c - a;
    const Vec3 ap = p - a;
    const float d1 = glm::dot(ab, ap);
    const float d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) {
        return result(a, 0.0f, 0.0f);
    }
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp);
    const float d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) {
        return result(b, 1.0f, 0.0f);
    }
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 is the squared length of ab, so d1 = 3 and d3 = -1 give v = 3 / 4, three quarters of
    // the way to b.
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        const float v = d1 / (d1 - d3);
        return result(a + ab * v, v, 0.0f);
    }
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp);
    const float d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) {
        return result(c, 0.0f, 1.0f);
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        const float w = d2 / (d2 - d6);
        return result(a + ac * w, 0.0f, w);
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return result(b + (c - b) * w, 1.0f - w, w);
    }
    const float total = va + vb + vc;
    // The negated form also takes this branch when total is not a number.
    if (!(total > 0.0f)) {  // no area: the nearest of its corners
        const Nearest corners[3] = {result(a, 0, 0), result(b, 1, 0), result(c, 0, 1)};
        return *std::min_element(
            std::begin(corners), std::end(corners),
            [](const Nearest& x, const Nearest& y) { return x.distanceSquared < y.distanceSquared; });
    }
    const float v = vb / total;
    const float w = vc / total;
    return result(a + ab * v + ac * w, v, w);
}

}  // namespace Kelvane
