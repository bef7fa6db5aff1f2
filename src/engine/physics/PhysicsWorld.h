#pragma once
// A standalone collision world: boxes and triangle meshes placed by matrices, each carrying a
// caller's id. Two backends answer the same queries alike (PhysicsBackendKind): Embree's
// hierarchies, and a hierarchy of our own over the boxes for builds without Embree (the
// browser). Fill it, Commit(), then query it from any number of threads at
// once; the queries are const and share nothing mutable. Adding, clearing or committing
// while queries run is not allowed.
//
// Semantics shared with the scene-level queries (Physics.h):
//   - a ray that starts inside a box (or on its surface) does not hit that box;
//   - meshes are hit on their front faces only; a triangle's front side is the one its
//     normal cross(p1 - p0, p2 - p0) points to, taken in the mesh's own space (so a
//     mirroring matrix keeps the outside of a closed mesh outside);
//   - RaycastAll reports one hit per collider (the nearest), sorted by distance;
//   - OverlapSphere tests boxes exactly (oriented box against sphere) and meshes by the
//     oriented box of their local bounds.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"

namespace engine {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Returned for a collider that was not added (a mesh without triangles).
inline constexpr std::size_t kNoEntry = std::numeric_limits<std::size_t>::max();

struct PhysicsHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Vec2 textureCoord{0.0f};
    std::uint32_t triangleIndex = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t userId = 0;
};

enum class PhysicsBackendKind {
    // Embree: the fastest queries; desktops and phones.
    Embree,
    // A bounding volume hierarchy over the colliders' boxes; meshes are tested triangle by
    // triangle inside their bounds (fine for the few small meshes a scene has).
    Boxes,
};

class PhysicsBackend;

class PhysicsWorld {
public:
    // Whether this build has the backend (builds without Embree have only Boxes).
    static bool Available(PhysicsBackendKind kind);
    // The backend of worlds made without naming one (Embree where it is available); the
    // scene queries' worlds follow it. Setting one that is not available is ignored.
    static PhysicsBackendKind DefaultBackend();
    static void SetDefaultBackend(PhysicsBackendKind kind);

    PhysicsWorld();
    explicit PhysicsWorld(PhysicsBackendKind kind);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Removes every collider; the world answers nothing until the next Commit().
    void Clear();
    // A box of `size` around `center`, both in the space `localToWorld` maps to the world
    // (rotation and scale follow the matrix; shear is not represented). Returns its entry.
    std::size_t AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size, std::uint64_t userId);
    // A triangle mesh placed by `localToWorld`; the mesh is shared, not copied. Its
    // acceleration structure is kept across Clear() and reused while the same mesh (same
    // object and Version()) is added again. Returns its entry, or kNoEntry for a null mesh
    // or one without triangles or vertices (nothing is added).
    std::size_t AddMesh(const Mat4& localToWorld, MeshPtr mesh, std::uint64_t userId);
    // Builds the acceleration structure over everything added since Clear().
    void Commit();
    bool IsCommitted() const { return committed_; }
    // Takes an entry out of (or back into) every query without a rebuild; entries start
    // enabled. Not while queries run.
    void SetEntryEnabled(std::size_t entry, bool enabled);
    std::size_t ColliderCount() const;
    PhysicsBackendKind Backend() const { return kind_; }

    // Nearest hit within maxDistance along the ray (the direction need not be unit length;
    // distances are in world units).
    bool Raycast(const Ray& ray, PhysicsHit& hit, float maxDistance = kInfinity) const;
    std::vector<PhysicsHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity) const;
    // Whether the first hit RaycastAll reports is the box added as `entry`, and the next hit
    // more than `margin` behind it: as a touch meets that box first, beyond doubt. Nothing
    // beyond the box is visited, and the search stops at the first collider that spoils it.
    bool RaycastClearlyFirst(const Ray& ray, std::size_t entry, float margin,
                             float maxDistance = kInfinity) const;
    // Ids of the colliders that touch or lie inside the sphere, each once, in no set order.
    std::vector<std::uint64_t> OverlapSphere(const Vec3& center, float radius) const;

private:
    PhysicsBackendKind kind_;
    std::unique_ptr<PhysicsBackend> impl_;
    bool committed_ = false;
};

}  // namespace engine
