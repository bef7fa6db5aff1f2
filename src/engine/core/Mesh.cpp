#include "engine/core/Mesh.h"

#include <array>

namespace engine {

Bounds Mesh::ComputeBounds() const {
    if (positions.empty()) {
        return {};
    }
    Bounds b{positions.front(), positions.front()};
    for (const Vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

namespace {

// Appends one square face: centre c, outward normal n, in-plane half axes u and v chosen so
// that cross(v, u) points along n; the triangles then face outward.
void AddFace(Mesh& m, Vec3 c, Vec3 n, Vec3 u, Vec3 v) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const std::array<Vec3, 4> corners{c - u - v, c - u + v, c + u + v, c + u - v};
    const std::array<Vec2, 4> uv{Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[static_cast<std::size_t>(i)]);
        m.normals.push_back(n);
        m.uvs.push_back(uv[static_cast<std::size_t>(i)]);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        m.indices.push_back(base + i);
    }
}

}  // namespace

MeshPtr Mesh::Cube() {
    static const MeshPtr cube = [] {
        auto m = std::make_shared<Mesh>();
        const float h = 0.5f;
        AddFace(*m, {0, h, 0}, {0, 1, 0}, {h, 0, 0}, {0, 0, h});     // top
        AddFace(*m, {0, -h, 0}, {0, -1, 0}, {-h, 0, 0}, {0, 0, h});  // bottom
        AddFace(*m, {-h, 0, 0}, {-1, 0, 0}, {0, 0, -h}, {0, h, 0});  // left
        AddFace(*m, {h, 0, 0}, {1, 0, 0}, {0, 0, h}, {0, h, 0});     // right
        AddFace(*m, {0, 0, h}, {0, 0, 1}, {-h, 0, 0}, {0, h, 0});    // forward
        AddFace(*m, {0, 0, -h}, {0, 0, -1}, {h, 0, 0}, {0, h, 0});   // back
        return m;
    }();
    return cube;
}

MeshPtr Mesh::Quad() {
    static const MeshPtr quad = [] {
        auto m = std::make_shared<Mesh>();
        AddFace(*m, {0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
        return m;
    }();
    return quad;
}

}  // namespace engine
