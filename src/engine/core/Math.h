#pragma once
// Vector and rotation types of the engine, and the conventions every caller relies on:
// left-handed world, y up, z forward, x right. A positive rotation about x turns the
// forward axis downward; a positive rotation about y turns it to the right.
// Euler angles are in degrees and apply z first, then x, then y (about the fixed
// world axes), so pitch/yaw pairs read as "pitch about x, then yaw about world y".
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// A half-line; `direction` is unit length wherever the engine makes one.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{kForward};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Rotation from Euler angles in degrees: z, then x, then y.
Quat EulerToQuat(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), that EulerToQuat maps back to q.
Vec3 QuatToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation that turns the forward axis to `forward`, keeping `up` as up as far as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);

// Angle wrapped into [0, 360).
float WrapDegrees(float degrees);
float MoveTowards(float current, float target, float maxDelta);
float Lerp(float a, float b, float t);
float Clamp01(float v);

}  // namespace engine
