#pragma once
// Mesh merging: many (mesh, transform) parts become one mesh in the transforms' space
// (world space when the transforms are local-to-world), one sub-mesh, 32-bit indices.
#include <memory>
#include <span>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace engine {

struct CombineInstance {
    MeshPtr mesh;
    Mat4 transform{1.0f};
};

// Parts without a mesh are skipped. Normals are carried over (rotated and renormalised)
// when any part has them, UVs when any part has them; a part lacking one gets zeros, which
// the renderer draws unshaded. A mirroring transform keeps its triangles facing outward.
std::shared_ptr<Mesh> CombineMeshes(std::span<const CombineInstance> parts);

}  // namespace engine
