/*
 * Hands the shared mesh to the collision world at the node's current world matrix, and reports
 * when the mesh is replaced.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Node.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void MeshCollider::SetSharedMesh(MeshPtr mesh) {
    sharedMesh_ = std::move(mesh);
    MarkShapeChanged();
}

std::size_t MeshCollider::AddTo(PhysicsWorld& world, std::uint64_t userId) const {
    return world.AddMesh(GetNode()->LocalToWorld(), sharedMesh_, userId);
}

}  // namespace engine
