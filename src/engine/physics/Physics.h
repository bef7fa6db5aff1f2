#pragma once
// Scene queries against every enabled collider on an active node. Without a Scene argument
// they use the running Runtime's active scene (nothing is hit when there is none). Main
// thread only; for parallel queries build a PhysicsWorld.
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Scene;

namespace Physics {

// Nearest hit within maxDistance. The direction is normalised; a zero direction hits nothing.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity);
// One hit per collider met within maxDistance, nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity);
// Colliders touching or inside the sphere, each once.
std::vector<Collider*> OverlapSphere(Vec3 center, float radius);

bool Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity);
std::vector<RaycastHit> RaycastAll(Scene& scene, const Ray& ray, float maxDistance = kInfinity);
std::vector<Collider*> OverlapSphere(Scene& scene, Vec3 center, float radius);

}  // namespace Physics
}  // namespace engine
