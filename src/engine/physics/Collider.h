#pragma once
// Base of the components that ray and overlap queries meet (Physics.h). A collider takes
// part while it is enabled and its node is active in a scene; it follows its node's world
// transform. Changes reach the scene's collision world lazily, at the next query after a
// collider was added, removed, enabled, disabled, reshaped or moved (PhysicsScene.h).
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class PhysicsScene;
class PhysicsWorld;

class Collider : public Component {
public:
    Collider() = default;
    // A copy (instantiation) is a new collider that is not registered anywhere yet.
    Collider(const Collider& other);
    ~Collider() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

protected:
    // Call after any change of the collider's shape.
    void MarkShapeChanged();

private:
    friend class PhysicsScene;
    // Adds this collider's shape, placed by its node's current world transform; returns
    // the world's entry (kNoEntry when nothing was added).
    virtual std::size_t AddTo(PhysicsWorld& world, std::uint64_t userId) const = 0;

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // While registered, the collider is in exactly one of the scene's two worlds.
    PhysicsScene* registeredIn_ = nullptr;
    std::size_t bulkId_ = kNone;       // user id in the bulk world
    std::size_t overlaySlot_ = kNone;  // index in the overlay list
};

}  // namespace engine
