#include "voxelizer/TriangleBox.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Kelvane {

namespace {

using engine::Vec2;
using engine::Vec3;

// Whether the projections of the three points onto `axis` miss [-r, r], r being the cube's
// projected half extent.
bool Separates(Vec3 axis, Vec3 v0, Vec3 v1, Vec3 v2, float half) {
    const float p0 = glm::dot(axis, v0);
    const float p1 = glm::dot(axis, v1);
    const float p2 = glm::dot(axis, v2);
    const float r = half * (std::abs(axis.x) + std::abs(axis.y) + std::abs(axis.z));
    return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
}

}  // namespace

bool TriangleBox::Overlaps(Vec3 a, Vec3 b, Vec3 c, Vec3 centre, float half) {
    const Vec3 v0 = a - centre;
    const Vec3 v1 = b - centre;
    const Vec3 v2 = c - centre;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::min({v0[axis], v1[axis], v2[axis]}) > half ||
            std::max({v0[axis], v1[axis], v2[axis]}) < -half) {
            return false;
        }
    }
    const Vec3 edges[3] = {v1 - v0, v2 - v1, v0 - v2};
    for (const Vec3& e : edges) {
        // The cube's x, y and z axes crossed with the edge.
        if (Separates({0.0f, -e.z, e.y}, v0, v1, v2, half) ||
            Separates({e.z, 0.0f, -e.x}, v0, v1, v2, half) ||
            Separates({-e.y, e.x, 0.0f}, v0, v1, v2, half)) {
            return false;
        }
    }
    const Vec3 normal = glm::cross(edges[0], edges[1]);
    const float r = half * (std::abs(normal.x) + std::abs(normal.y) + std::abs(normal.z));
    return std::abs(glm::dot(normal, v0)) <= r;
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
