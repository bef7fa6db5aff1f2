/*
 * Hands a node-local box to the collision world, placed by the node's current world matrix; both
 * setters report the change to the base class.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Node.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void BoxCollider::SetCenter(const Vec3& center) {
    center_ = center;
    MarkShapeChanged();
}

void BoxCollider::SetSize(const Vec3& size) {
    size_ = size;
    MarkShapeChanged();
}

std::size_t BoxCollider::AddTo(PhysicsWorld& world, std::uint64_t userId) const {
    return world.AddBox(GetNode()->LocalToWorld(), center_, size_, userId);
}

}  // namespace engine
