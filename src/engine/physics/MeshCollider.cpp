#include "engine/physics/MeshCollider.h"

#include "engine/core/Node.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void MeshCollider::SetSharedMesh(MeshPtr mesh) {
    sharedMesh_ = std::move(mesh);
    MarkShapeChanged();
}

void MeshCollider::AddTo(PhysicsWorld& world, std::uint64_t userId) const {
    world.AddMesh(GetNode()->LocalToWorld(), sharedMesh_, userId);
}

}  // namespace engine
