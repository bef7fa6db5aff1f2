#pragma once
// A box collider: a box of `Size()` around `Center()`, both in node-local space, so the box
// turns and scales with the node.
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public ComponentT<BoxCollider, Collider> {
public:
    BoxCollider() = default;
    BoxCollider(const Vec3& center, const Vec3& size) : center_(center), size_(size) {}

    const Vec3& Center() const { return center_; }
    const Vec3& Size() const { return size_; }
    void SetCenter(const Vec3& center);
    void SetSize(const Vec3& size);

private:
    std::size_t AddTo(PhysicsWorld& world, std::uint64_t userId) const override;

    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

}  // namespace engine
