#include "engine/physics/Physics.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsScene.h"

namespace engine::Physics {
namespace {

Scene* ActiveScene() {
    Runtime* runtime = Runtime::Current();
    return runtime != nullptr ? &runtime->ActiveScene() : nullptr;
}

RaycastHit ToSceneHit(const PhysicsHit& h, const PhysicsScene& scene) {
    return {h.point, h.normal, h.distance, h.textureCoord, h.triangleIndex, scene.ColliderOf(h.userId)};
}

}  // namespace

bool Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance) {
    PhysicsScene* physics = PhysicsScene::Find(scene);
    PhysicsHit h;
    if (physics == nullptr || !physics->World().Raycast(ray, h, maxDistance)) {
        return false;
    }
    hit = ToSceneHit(h, *physics);
    return true;
}

std::vector<RaycastHit> RaycastAll(Scene& scene, const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    PhysicsScene* physics = PhysicsScene::Find(scene);
    if (physics == nullptr) {
        return hits;
    }
    for (const PhysicsHit& h : physics->World().RaycastAll(ray, maxDistance)) {
        hits.push_back(ToSceneHit(h, *physics));
    }
    return hits;
}

std::vector<Collider*> OverlapSphere(Scene& scene, Vec3 center, float radius) {
    std::vector<Collider*> colliders;
    PhysicsScene* physics = PhysicsScene::Find(scene);
    if (physics == nullptr) {
        return colliders;
    }
    for (std::uint64_t id : physics->World().OverlapSphere(center, radius)) {
        colliders.push_back(physics->ColliderOf(id));
    }
    return colliders;
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    Scene* scene = ActiveScene();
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
