/*
 * Builds an oriented box from a matrix and answers ray, sphere and bounds queries on it.
 * FromMatrix turns the matrix columns into an orthonormal frame, and CompleteBasis supplies axes
 * for collapsed columns. The queries project onto those axes and compare with the half extents, so
 * they depend on the axes being perpendicular and of unit length.
 */
#include "engine/physics/OrientedBox.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kTinyLength = 1e-20f;

bool Normalized(const Vec3& v, Vec3& out) {
    const float len = glm::length(v);
    // Written as a negation so that a NaN length is refused too; out then keeps its old value.
    if (!(len > kTinyLength)) {
        return false;
    }
    out = v / len;
    return true;
}

// Fills the axes that a zero (or collinear) matrix column left undefined, keeping the
// defined ones, so the box always has an orthonormal frame.
void CompleteBasis(std::array<Vec3, 3>& axes, const std::array<bool, 3>& known) {
    const int count = int(known[0]) + int(known[1]) + int(known[2]);
    if (count == 3) {
        return;
    }
    if (count == 0) {
        axes = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
        return;
    }
    std::array<Vec3, 3> frame;
    int next = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (known[i]) {
            frame[static_cast<std::size_t>(next++)] = axes[i];
        }
    }
    if (count == 1) {
        const Vec3& a = frame[0];
        // The helper must not be nearly parallel to a, or the cross product would vanish: a = (1,
        // 0, 0) takes y and gives frame[1] = (0, 0, 1).
        const Vec3 helper = std::abs(a.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        frame[1] = glm::normalize(glm::cross(a, helper));
    }
    frame[2] = glm::cross(frame[0], frame[1]);
    for (std::size_t i = 0; i < 3; ++i) {
        if (!known[i]) {
            axes[i] = frame[static_cast<std::size_t>(next++)];
        }
    }
}

}  // namespace

OrientedBox OrientedBox::FromMatrix(const Mat4& localToWorld, const Vec3& localCenter, const Vec3& size) {
    OrientedBox box;
    box.center = Vec3(localToWorld * Vec4(localCenter, 1.0f));
    const std::array<Vec3, 3> columns{Vec3(localToWorld[0]), Vec3(localToWorld[1]), Vec3(localToWorld[2])};
    // Gram-Schmidt: exact for rotation and scale, squares up shear.
    std::array<bool, 3> known{};
    for (std::size_t i = 0; i < 3; ++i) {
        Vec3 v = columns[i];
        for (std::size_t j = 0; j < i; ++j) {
            if (known[j]) {
                // Takes away the part along each earlier axis: columns (1, 0, 0) and (1, 1, 0)
                // leave (0, 1, 0) for the second.
                v -= glm::dot(v, box.axes[j]) * box.axes[j];
            }
        }
        known[i] = Normalized(v, box.axes[i]);
    }
    CompleteBasis(box.axes, known);
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Only the column's length along its own axis counts, so a collapsed column gives a zero
        // extent. Column (2, 0, 0) with size 3 gives 0.5 * 3 * 2 = 3.
        box.halfExtents[i] = 0.5f * std::abs(size[i]) * std::abs(glm::dot(columns[k], box.axes[k]));
    }
    return box;
}

std::optional<OrientedBox::RayHit> OrientedBox::Raycast(const Vec3& origin, const Vec3& unitDirection,
                                                        float maxDistance) const {
    const Vec3 rel = origin - center;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const float o = glm::dot(rel, axes[k]);
        const float d = glm::dot(unitDirection, axes[k]);
        const float h = halfExtents[i];
        // Parallel to this pair of faces: there is no crossing to divide for, so the ray either
        // misses or is not limited by this axis.
        if (d == 0.0f) {
            if (std::abs(o) > h) {
                return std::nullopt;
            }
            continue;
        }
        // With o = -5, d = 1 and h = 1 the ray is between the two faces from t0 = 4 to t1 = 6.
        float t0 = (-h - o) / d;
        float t1 = (h - o) / d;
        // The face met first is the one facing against the direction.
        const float sign = d > 0.0f ? -1.0f : 1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        if (t0 > enter) {
            enter = t0;
            enterAxis = i;
            enterSign = sign;
        }
        exit = std::min(exit, t1);
    }
    // The ray is in the box from its latest entry to its earliest exit, so enter > exit is a miss.
    // An origin inside gives a negative enter.
    if (enterAxis < 0 || !(enter > 0.0f) || enter > exit || enter > maxDistance) {
        return std::nullopt;
    }
    return RayHit{enter, axes[static_cast<std::size_t>(enterAxis)] * enterSign};
}

bool OrientedBox::IntersectsSphere(const Vec3& sphereCenter, float radius) const {
    const Vec3 rel = sphereCenter - center;
    float distanceSquared = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(rel, axes[static_cast<std::size_t>(i)]);
        // Zero between the faces, so the sum is the squared distance to the box's nearest point: o
        // = 3 with extent 1 adds 4, which radius 2 just touches.
        const float outside = std::max(std::abs(o) - halfExtents[i], 0.0f);
        distanceSquared += outside * outside;
    }
    return distanceSquared <= radius * radius;
}

Bounds OrientedBox::WorldBounds() const {
    Vec3 reach{0.0f};
    for (int i = 0; i < 3; ++i) {
        reach += glm::abs(axes[static_cast<std::size_t>(i)]) * halfExtents[i];
    }
    return {center - reach, center + reach};
}

}  // namespace engine
