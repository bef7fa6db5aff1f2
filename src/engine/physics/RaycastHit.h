#pragma once
// What a ray query on the scene reports about one collider it met.
#include <cstdint>
#include <limits>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Node;

// triangleIndex of a hit on anything but a mesh collider.
inline constexpr std::uint32_t kNoTriangle = std::numeric_limits<std::uint32_t>::max();

struct RaycastHit {
    Vec3 point{0.0f};         // world space
    Vec3 normal{0.0f};        // world space, unit length, facing the ray's origin side
    float distance = 0.0f;    // from the ray origin, in world units
    Vec2 textureCoord{0.0f};  // mesh colliders with uvs: interpolated at the point; else zero
    std::uint32_t triangleIndex = kNoTriangle;  // mesh colliders: the triangle met
    Collider* collider = nullptr;
    // The collider's node (name and tag identify what was hit); nullptr without a collider.
    Node* node() const;
};

}  // namespace engine
