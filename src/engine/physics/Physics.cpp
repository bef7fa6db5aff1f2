/*
 * Forwards scene queries to the PhysicsScene that holds the scene's colliders. The overloads
 * without a scene look up the running Runtime's active scene and call the ones that take it. A
 * missing runtime or a scene without colliders gives false or an empty vector.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsScene.h"

namespace engine::Physics {
namespace {

Scene* ActiveScene() {
    Runtime* runtime = Runtime::Current();
    return runtime != nullptr ? &runtime->ActiveScene() : nullptr;
}

}  // namespace

// Uses Find, which does not create an entry, so querying an empty scene leaves nothing behind.
// Without one, hit is not written.
bool Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance) {
    PhysicsScene* physics = PhysicsScene::Find(scene);
    return physics != nullptr && physics->Raycast(ray, hit, maxDistance);
}

std::vector<RaycastHit> RaycastAll(Scene& scene, const Ray& ray, float maxDistance) {
    PhysicsScene* physics = PhysicsScene::Find(scene);
    return physics != nullptr ? physics->RaycastAll(ray, maxDistance) : std::vector<RaycastHit>{};
}

std::vector<Collider*> OverlapSphere(Scene& scene, Vec3 center, float radius) {
    PhysicsScene* physics = PhysicsScene::Find(scene);
    return physics != nullptr ? physics->OverlapSphere(center, radius) : std::vector<Collider*>{};
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    Scene* scene = ActiveScene();
    // The null test must come first, since the scene is dereferenced in the same expression.
    return scene != nullptr && Raycast(*scene, ray, hit, maxDistance);
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance) {
    Scene* scene = ActiveScene();
    return scene != nullptr ? RaycastAll(*scene, ray, maxDistance) : std::vector<RaycastHit>{};
}

std::vector<Collider*> OverlapSphere(Vec3 center, float radius) {
    Scene* scene = ActiveScene();
    return scene != nullptr ? OverlapSphere(*scene, center, radius) : std::vector<Collider*>{};
}

}  // namespace engine::Physics
