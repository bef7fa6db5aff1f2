#pragma once
// The colliders of one scene and the collision worlds built from them. Colliders register
// while they are active and enabled and report their own changes (moves through the node's
// transform listener), so a query with nothing changed checks one flag and casts.
//
// Two worlds keep rebuilds small:
//   bulk    - the colliders as of the last full build;
//   overlay - the colliders added, moved or reshaped since.
// A bulk collider that is removed or changed is switched off in the bulk without a rebuild
// and, when still registered, joins the overlay. Before a query the overlay is rebuilt if
// it changed, and everything is merged into a new bulk once the overlay outgrows an eighth
// of the bulk (at least kMinOverlay colliders) or switched-off bulk entries outnumber the
// live ones. So a painting frame rebuilds nothing, a camera turn that activates a plane
// and a few face colliders rebuilds an overlay of those few, and loading a model of 20,000
// cubes builds the bulk once.
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Scene;

class PhysicsScene {
public:
    static constexpr std::size_t kMinOverlay = 64;

    explicit PhysicsScene(const Scene& scene);

    // The scene's collider set, created on first use.
    static PhysicsScene& For(const Scene& scene);
    // nullptr while the scene has no registered collider.
    static PhysicsScene* Find(const Scene& scene);

    const Scene* GetScene() const { return scene_; }
    void Register(Collider& collider);
    // May destroy this object (the last collider of a scene leaves).
    void Unregister(Collider& collider);
    // The collider moved or changed shape.
    void Changed(Collider& collider);

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance);
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius);

    std::size_t ColliderCount() const { return aliveBulk_ + overlay_.size(); }
    std::uint64_t FullBuildCount() const { return fullBuilds_; }
    std::uint64_t OverlayBuildCount() const { return overlayBuilds_; }

private:
    static constexpr std::uint64_t kOverlayBit = std::uint64_t{1} << 63;

    void Prepare();
    void RebuildAll();
    void RebuildOverlay();
    void AddToOverlay(Collider& collider);
    void RemoveFromOverlay(Collider& collider);
    void RemoveFromBulk(Collider& collider);
    Collider* ColliderOf(std::uint64_t userId) const;
    RaycastHit ToSceneHit(const PhysicsHit& hit) const;

    const Scene* scene_;
    PhysicsWorld bulkWorld_;
    PhysicsWorld overlayWorld_;
    std::vector<Collider*> bulk_;           // by bulk user id; nullptr once switched off
    std::vector<std::size_t> bulkEntries_;  // world entry per bulk user id
    std::size_t aliveBulk_ = 0;
    std::vector<Collider*> overlay_;       // registered colliders not in the bulk
    std::vector<Collider*> overlayBuilt_;  // overlay_ at the last overlay build, by user id
    bool overlayDirty_ = false;
    std::uint64_t fullBuilds_ = 0;
    std::uint64_t overlayBuilds_ = 0;
};

}  // namespace engine
