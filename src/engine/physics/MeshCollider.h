#pragma once
// A mesh collider: the triangles of a shared mesh under the node's transform, hit on their
// front faces only; hits report the mesh's interpolated uvs as the texture coordinate.
// A mesh whose data is changed in place must be assigned again (SetSharedMesh) to be seen.
#include "engine/core/Mesh.h"
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider final : public ComponentT<MeshCollider, Collider> {
public:
    MeshCollider() = default;
    explicit MeshCollider(MeshPtr mesh) : sharedMesh_(std::move(mesh)) {}

    const MeshPtr& SharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(MeshPtr mesh);

private:
    std::size_t AddTo(PhysicsWorld& world, std::uint64_t userId) const override;

    MeshPtr sharedMesh_;
};

}  // namespace engine
