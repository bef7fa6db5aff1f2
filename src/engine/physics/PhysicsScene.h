#pragma once
// The colliders of one scene and the collision world built from them. Colliders register
// while they are active and enabled and report their own changes, so a query only checks
// one flag before using the world; the world is rebuilt at most once per change burst.
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Scene;

class PhysicsScene {
public:
    explicit PhysicsScene(const Scene& scene) : scene_(&scene) {}

    // The scene's collider set, created on first use.
    static PhysicsScene& For(const Scene& scene);
    // nullptr while the scene has no registered collider.
    static PhysicsScene* Find(const Scene& scene);

    const Scene* GetScene() const { return scene_; }
    void Register(Collider& collider);
    // May destroy this object (the last collider of a scene leaves).
    void Unregister(Collider& collider);
    void MarkDirty() { dirty_ = true; }

    // The world over the current colliders, rebuilt first when anything changed.
    const PhysicsWorld& World();
    // The collider behind a user id of World().
    Collider* ColliderOf(std::uint64_t userId) const { return built_[static_cast<std::size_t>(userId)]; }
    std::uint64_t BuildCount() const { return buildCount_; }

private:
    const Scene* scene_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> built_;  // colliders_ as of the last build; user id = index
    PhysicsWorld world_;
    bool dirty_ = true;
    std::uint64_t buildCount_ = 0;
};

}  // namespace engine
