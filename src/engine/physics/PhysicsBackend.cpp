/*
 * Mesh helpers that read a triangle's three corners through the index list, where triangle t
 * starts at index 3 * t.
 */
#include "engine/physics/PhysicsBackend.h"

namespace engine {

Vec2 InterpolateUv(const Mesh& mesh, std::uint32_t triangle, float u, float v) {
    if (mesh.uvs.size() != mesh.positions.size()) {
        return Vec2{0.0f};
    }
    const std::size_t base = 3 * std::size_t{triangle};
    const Vec2& uv0 = mesh.uvs[mesh.indices[base]];
    const Vec2& uv1 = mesh.uvs[mesh.indices[base + 1]];
    const Vec2& uv2 = mesh.uvs[mesh.indices[base + 2]];
    return uv0 * (1.0f - u - v) + uv1 * u + uv2 * v;
}

// The triangle number itself must be below indices.size() / 3, as only the vertex numbers are
// checked here.
bool TriangleInRange(const Mesh& mesh, std::size_t triangle) {
    const std::size_t vertexCount = mesh.positions.size();
    const std::size_t base = 3 * triangle;
    return mesh.indices[base] < vertexCount && mesh.indices[base + 1] < vertexCount &&
           mesh.indices[base + 2] < vertexCount;
}

}  // namespace engine
