#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

Quat EulerToQuat(const Vec3& degrees) {
    // Applied to a vector: z first, then x, then y.
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

Vec3 QuatToEuler(const Quat& q) {
    // Rotation matrix R = Ry * Rx * Rz. Its element (row 1, column 2) is -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn about the vertical into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapDegrees(x * kRadToDeg), WrapDegrees(y * kRadToDeg), WrapDegrees(z * kRadToDeg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) {
        d += 360.0f;
    }
    if (d >= 360.0f) {
        d -= 360.0f;
    }
    return d;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace engine
