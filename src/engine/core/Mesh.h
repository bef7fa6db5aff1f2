#pragma once
// Triangle mesh data on the CPU. Meshes are shared (std::shared_ptr<const Mesh>) by every
// renderer and collider that shows them; nothing copies a mesh per object.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

class Mesh {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // empty or one per position
    std::vector<Vec2> uvs;      // empty or one per position
    // Triangles, three indices each. A triangle's outward (front) side is the side its
    // geometric normal cross(p1 - p0, p2 - p0) points to.
    std::vector<std::uint32_t> indices;

    std::size_t TriangleCount() const { return indices.size() / 3; }
    // Bounds of the positions; computed on demand, (0,0,0)-(0,0,0) when empty.
    Bounds ComputeBounds() const;
    // Each change to a mesh used by the renderer must bump the version so GPU copies refresh.
    std::uint64_t Version() const { return version_; }
    void MarkChanged() { ++version_; }

    // A unit cube centred on the origin with 24 vertices (flat normals) and UVs per face.
    static std::shared_ptr<const Mesh> Cube();
    // A unit quad in the xy plane centred on the origin, facing -z (towards a camera at -z).
    static std::shared_ptr<const Mesh> Quad();

private:
    std::uint64_t version_ = 0;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine
