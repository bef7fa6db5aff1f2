/*
 * Checks each query's arguments and state, then hands it to the one backend the world owns for its
 * whole life. Adding or clearing drops the committed flag and Commit() raises it; while it is
 * down, queries return an empty result without reaching the backend. Ray queries also normalise
 * the direction first, so backends get a unit vector and distances stay in world units.
 */
#include "engine/physics/PhysicsWorld.h"

#include <atomic>
#include <cassert>

#include "engine/physics/BoxBackend.h"
#include "engine/physics/PhysicsBackend.h"
#ifdef CUBEPAINT_HAS_EMBREE
#include "engine/physics/EmbreeBackend.h"
#endif

namespace engine {
namespace {

#ifdef CUBEPAINT_HAS_EMBREE
constexpr PhysicsBackendKind kBuildDefault = PhysicsBackendKind::Embree;
#else
constexpr PhysicsBackendKind kBuildDefault = PhysicsBackendKind::Boxes;
#endif

// Atomic, so one thread may change the default while another constructs a world; worlds already
// built keep their own kind.
std::atomic<PhysicsBackendKind> gDefault{kBuildDefault};

// Without Embree the parameter is never read, hence the attribute.
std::unique_ptr<PhysicsBackend> MakeBackend([[maybe_unused]] PhysicsBackendKind kind) {
#ifdef CUBEPAINT_HAS_EMBREE
    if (kind == PhysicsBackendKind::Embree) {
        return MakeEmbreeBackend();
    }
#endif
    return MakeBoxBackend();
}

}  // namespace

bool PhysicsWorld::Available(PhysicsBackendKind kind) {
#ifdef CUBEPAINT_HAS_EMBREE
    return kind == PhysicsBackendKind::Embree || kind == PhysicsBackendKind::Boxes;
#else
    return kind == PhysicsBackendKind::Boxes;
#endif
}

PhysicsBackendKind PhysicsWorld::DefaultBackend() {
    return gDefault.load();
}

void PhysicsWorld::SetDefaultBackend(PhysicsBackendKind kind) {
    if (Available(kind)) {
        gDefault.store(kind);
    }
}

PhysicsWorld::PhysicsWorld() : PhysicsWorld(DefaultBackend()) {}

// Relies on kind_ being declared before impl_: members initialise in that order, and MakeBackend
// reads the kind already corrected to Boxes where needed.
PhysicsWorld::PhysicsWorld(PhysicsBackendKind kind)
    : kind_(Available(kind) ? kind : PhysicsBackendKind::Boxes), impl_(MakeBackend(kind_)) {}

// Defined here because the header only forward-declares PhysicsBackend, and unique_ptr needs the
// complete type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Clear() {
    impl_->Clear();
    committed_ = false;
}

std::size_t PhysicsWorld::AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size,
                                 std::uint64_t userId) {
    committed_ = false;
    return impl_->AddBox(OrientedBox::FromMatrix(localToWorld, center, size), userId);
}

std::size_t PhysicsWorld::AddMesh(const Mat4& localToWorld, MeshPtr mesh, std::uint64_t userId) {
    // Cleared ahead of the check, so even a rejected mesh calls for a new Commit() before the next
    // query.
    committed_ = false;
    if (mesh == nullptr || mesh->TriangleCount() == 0 || mesh->positions.empty()) {
        return kNoEntry;
    }
    return impl_->AddMesh(localToWorld, std::move(mesh), userId);
}

void PhysicsWorld::SetEntryEnabled(std::size_t entry, bool enabled) {
    impl_->SetEntryEnabled(entry, enabled);
}

void PhysicsWorld::Commit() {
    // The flag follows the build, so an exception from the backend leaves the world uncommitted.
    impl_->Commit();
    committed_ = true;
}

std::size_t PhysicsWorld::ColliderCount() const {
    return impl_->ColliderCount();
}

namespace {

// The unit direction, or false for a ray or a distance that can hit nothing.
bool UnitDirection(const Ray& ray, float maxDistance, Vec3& direction) {
    const float length = glm::length(ray.direction);
    // Written as negated comparisons so that NaN fails too; a maxDistance of zero or infinity
    // passes. A direction of (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    if (!(length > 0.0f) || !(maxDistance >= 0.0f)) {
        return false;
    }
    direction = ray.direction / length;
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance) const {
    assert(committed_ && "query on a world with uncommitted changes");
    Vec3 direction;
    // The tests short-circuit, so a refused query leaves `hit` untouched.
    return committed_ && UnitDirection(ray, maxDistance, direction) &&
           impl_->Raycast(ray.origin, direction, hit, maxDistance);
}

std::vector<PhysicsHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance) const {
    assert(committed_ && "query on a world with uncommitted changes");
    Vec3 direction;
    if (!committed_ || !UnitDirection(ray, maxDistance, direction)) {
        return {};
    }
    return impl_->RaycastAll(ray.origin, direction, maxDistance);
}

bool PhysicsWorld::RaycastClearlyFirst(const Ray& ray, std::size_t entry, float margin,
                                       float maxDistance) const {
    assert(committed_ && "query on a world with uncommitted changes");
    Vec3 direction;
    // The bound also turns away kNoEntry, the largest size_t, so the result of a failed AddMesh
    // can be passed in and simply yields false.
    return committed_ && entry < impl_->ColliderCount() && margin >= 0.0f &&
           UnitDirection(ray, maxDistance, direction) &&
           impl_->RaycastClearlyFirst(ray.origin, direction, maxDistance, entry, margin);
}

std::vector<std::uint64_t> PhysicsWorld::OverlapSphere(const Vec3& center, float radius) const {
    assert(committed_ && "query on a world with uncommitted changes");
    if (!committed_ || !(radius >= 0.0f)) {
        return {};
    }
    return impl_->OverlapSphere(center, radius);
}

}  // namespace engine
