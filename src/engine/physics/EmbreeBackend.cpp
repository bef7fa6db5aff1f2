/*
 * Answers ray and sphere queries from one Embree scene, rebuilt by Commit from the entries that
 * AddBox and AddMesh collected. The callbacks read the entry vectors through pointers, so an
 * entry's index in `boxes` must stay equal to its Embree primitive id, and entries added later are
 * not found before the next Commit. A ray query passes a QueryContext whose mode tells the
 * callbacks whether to shorten the ray to the nearest hit, gather candidates or only look for a
 * rival. Triangle hierarchies are cached by mesh and outlive Clear, so placing the same mesh again
 * does not rebuild its hierarchy.
 */
#include "engine/physics/EmbreeBackend.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <cassert>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/physics/EmbreeDevice.h"
#include "engine/physics/OrientedBox.h"
#include "engine/physics/PhysicsBackend.h"

namespace engine {
namespace {

// Geometry ids in the top-level scene: all boxes are primitives of one user geometry;
// mesh i is the instance with id i + 1.
constexpr unsigned kBoxGeometry = 0;

struct BoxEntry {
    OrientedBox box;
    std::uint64_t userId;
    bool rayHittable;  // false: only the overlap bounds of a mesh
    bool enabled = true;
};

struct MeshEntry {
    MeshPtr mesh;
    RTCScene scene;  // retained by the entry
    Mat4 localToWorld;
    // Inverse transpose of the linear part, which keeps normals perpendicular to the surface under
    // uneven scale.
    glm::mat3 normalMatrix;
    std::uint64_t userId;
    std::size_t entry;  // its overlap bounds among the boxes, which carry the enabled flag
};

struct MeshBlas {
    std::weak_ptr<const Mesh> mesh;  // detects a new mesh at a freed mesh's address
    std::uint64_t version = 0;
    RTCScene scene = nullptr;
    Bounds bounds;
    // Set by BlasFor and cleared at Commit; a hierarchy still unmarked at a Commit is released
    // there.
    bool used = false;
};

// A ray-query candidate: boxes carry the world normal, meshes their local geometric normal.
struct Candidate {
    float t;
    unsigned instance;  // RTC_INVALID_GEOMETRY_ID for boxes
    unsigned primitive;
    float u, v;
    Vec3 normal;
};

// Nearest leaves the closest hit in the ray, All copies each accepted hit into a list, and
// ClearlyFirst records only whether another collider comes too close.
enum class QueryMode { Nearest, All, ClearlyFirst };

// The box that must be met first, where, by how much, and whether a collider has spoilt it.
struct ClearlyFirstQuery {
    unsigned box;
    float distance;
    float margin;
    bool spoilt = false;

    // With distance 5 and margin 0.5, a hit at 5.25 spoils the result, and so does one at 3, in
    // front of the box; one at 6 does not. A gap equal to the margin spoils it, and the negated
    // comparison makes a NaN spoil it too.
    void Offer(float t) {
        if (!(t - distance > margin)) {
            spoilt = true;
        }
    }
};

// Embree hands this back to the callbacks; it must start with the Embree context.
struct QueryContext {
    RTCIntersectContext base;
    const std::vector<BoxEntry>* boxes;
    const std::vector<MeshEntry>* meshes;
    QueryMode mode;
    std::vector<Candidate>* all;
    ClearlyFirstQuery* clearly = nullptr;
};

// The cast holds because `base` is the first member and the queries pass its address to
// rtcIntersect1.
const QueryContext& ContextOf(const RTCIntersectContext* context) {
    return *reinterpret_cast<const QueryContext*>(context);
}

void BoxBounds(const RTCBoundsFunctionArguments* args) {
    const auto& boxes = *static_cast<const std::vector<BoxEntry>*>(args->geometryUserPtr);
    const Bounds b = boxes[args->primID].box.WorldBounds();
    *args->bounds_o = RTCBounds{b.min.x, b.min.y, b.min.z, 0.0f, b.max.x, b.max.y, b.max.z, 0.0f};
}

void BoxIntersect(const RTCIntersectFunctionNArguments* args) {
    // The queries use rtcIntersect1 only, so packets hold a single ray.
    assert(args->N == 1);
    if (args->valid[0] == 0) {
        return;
    }
    const QueryContext& context = ContextOf(args->context);
    const BoxEntry& entry = (*context.boxes)[args->primID];
    // Bounds of a mesh are skipped here because its triangles are hit through the instance; the
    // flag is read per query, so disabling needs no rebuild.
    if (!entry.rayHittable || !entry.enabled) {
        return;
    }
    auto* rayHit = reinterpret_cast<RTCRayHit*>(args->rayhit);
    RTCRay& ray = rayHit->ray;
    const Vec3 origin{ray.org_x, ray.org_y, ray.org_z};
    const Vec3 direction{ray.dir_x, ray.dir_y, ray.dir_z};
    // `tfar` is the distance of the nearest hit so far in Nearest mode, so a box behind that hit
    // is already turned down here.
    const auto hit = entry.box.Raycast(origin, direction, ray.tfar);
    if (!hit || hit->distance < ray.tnear) {
        return;
    }
    if (context.mode == QueryMode::All) {
        // `tfar` stays as it is, so the traversal goes on to the boxes and meshes behind this one.
        context.all->push_back(
            {hit->distance, RTC_INVALID_GEOMETRY_ID, args->primID, 0.0f, 0.0f, hit->normal});
        return;
    }
    if (context.mode == QueryMode::ClearlyFirst) {
        // The box in question must not be offered against itself: its gap of 0 would spoil any
        // query with a margin of 0 or more.
        if (args->primID != context.clearly->box) {
            context.clearly->Offer(hit->distance);
            if (context.clearly->spoilt) {
                ray.tfar = -std::numeric_limits<float>::infinity();  // ends the traversal
            }
        }
        return;
    }
    // A user geometry has to write the accepted hit itself; the shortened ray makes later
    // candidates compete with this distance.
    ray.tfar = hit->distance;
    RTCHit& h = rayHit->hit;
    h.Ng_x = hit->normal.x;
    h.Ng_y = hit->normal.y;
    h.Ng_z = hit->normal.z;
    h.u = 0.0f;
    h.v = 0.0f;
    h.primID = args->primID;
    h.geomID = args->geomID;
    // Marks the hit as a box; MakeHit tells boxes from meshes by this value.
    h.instID[0] = RTC_INVALID_GEOMETRY_ID;
}

// Runs in the mesh's own space (Embree transforms the ray into the instance), so "front"
// is decided against the mesh's own winding whatever the instance matrix does.
void FrontFaceFilter(const RTCFilterFunctionNArguments* args) {
    assert(args->N == 1);
    if (args->valid[0] == 0) {
        return;
    }
    const RTCRay ray = rtcGetRayFromRayN(args->ray, args->N, 0);
    const RTCHit hit = rtcGetHitFromHitN(args->hit, args->N, 0);
    const QueryContext& context = ContextOf(args->context);
    // Instance ids start at 1, as id 0 is the box geometry: instance 3 is `meshes[2]`.
    const MeshEntry& mesh = (*context.meshes)[hit.instID[0] - 1];
    const Vec3 normal{hit.Ng_x, hit.Ng_y, hit.Ng_z};
    // A triangle counts only when the ray runs against its normal. The enabled flag is kept with
    // the overlap bounds, so one switch covers both ray and overlap queries.
    const bool front = glm::dot(normal, Vec3{ray.dir_x, ray.dir_y, ray.dir_z}) < 0.0f &&
                       (*context.boxes)[mesh.entry].enabled;
    if (context.mode == QueryMode::All) {
        if (front) {
            // During a filter call `ray.tfar` is the distance of the candidate hit, not the end of
            // the query.
            context.all->push_back({ray.tfar, hit.instID[0], hit.primID, hit.u, hit.v, normal});
        }
        // Rejecting even a recorded hit keeps the ray at its full length, so farther triangles are
        // still reported.
        args->valid[0] = 0;
        return;
    }
    if (context.mode == QueryMode::ClearlyFirst) {
        if (front) {
            context.clearly->Offer(ray.tfar);
        }
        args->valid[0] = 0;
        return;
    }
    if (!front) {
        args->valid[0] = 0;
    }
}

struct OverlapQuery {
    const std::vector<BoxEntry>* boxes;
    std::vector<std::uint64_t>* found;
};

// Embree calls this for boxes whose bounds are near the sphere, and the exact test follows here.
// `rayHittable` is left out on purpose of the test, since a mesh is found by its oriented bounds,
// even if the sphere touches none of its triangles.
bool BoxOverlap(RTCPointQueryFunctionArguments* args) {
    const auto& query = *static_cast<OverlapQuery*>(args->userPtr);
    const BoxEntry& entry = (*query.boxes)[args->primID];
    const Vec3 center{args->query->x, args->query->y, args->query->z};
    if (entry.enabled && entry.box.IntersectsSphere(center, args->query->radius)) {
        query.found->push_back(entry.userId);
    }
    return false;  // the query sphere is not changed
}

// The caller owns the returned reference. The scene keeps its own reference to the geometry, so
// the local one is released after attaching.
RTCScene BuildMeshScene(const Mesh& mesh) {
    RTCDevice device = SharedEmbreeDevice();
    RTCGeometry geometry = NewTriangleGeometry(mesh);
    rtcSetGeometryIntersectFilterFunction(geometry, FrontFaceFilter);
    rtcCommitGeometry(geometry);
    RTCScene scene = rtcNewScene(device);
    rtcAttachGeometry(scene, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(scene);
    return scene;
}

class EmbreeBackend final : public PhysicsBackend {
public:
    ~EmbreeBackend() override {
        ReleaseScene();
        ClearMeshes();
        for (auto& [mesh, blas] : blasCache) {
            rtcReleaseScene(blas.scene);
        }
    }

private:
    void ReleaseScene() {
        if (scene != nullptr) {
            rtcReleaseScene(scene);
            scene = nullptr;
        }
    }

    // Gives back the reference AddMesh took for each entry; the cache's own references stay.
    void ClearMeshes() {
        for (const MeshEntry& mesh : meshes) {
            rtcReleaseScene(mesh.scene);
        }
        meshes.clear();
    }

    // Rebuilds when the address is new, belongs to another mesh than before, or the mesh's version
    // has moved on. `mesh` must not be null. Releasing the old scene does not pull it from under
    // entries already added, as each holds its own reference.
    MeshBlas& BlasFor(const MeshPtr& mesh) {
        MeshBlas& blas = blasCache[mesh.get()];
        if (blas.scene == nullptr || blas.mesh.lock() != mesh || blas.version != mesh->Version()) {
            if (blas.scene != nullptr) {
                rtcReleaseScene(blas.scene);
            }
            blas.scene = BuildMeshScene(*mesh);
            blas.mesh = mesh;
            blas.version = mesh->Version();
            blas.bounds = mesh->ComputeBounds();
        }
        blas.used = true;
        return blas;
    }

    // Starts a new round of marks as well: a survivor must be added again before the next Commit
    // to stay cached.
    void DropUnusedBlas() {
        for (auto it = blasCache.begin(); it != blasCache.end();) {
            if (!it->second.used) {
                rtcReleaseScene(it->second.scene);
                it = blasCache.erase(it);
            } else {
                it->second.used = false;
                ++it;
            }
        }
    }

    void AttachBoxes() {
        if (boxes.empty()) {
            return;
        }
        RTCGeometry geometry = rtcNewGeometry(SharedEmbreeDevice(), RTC_GEOMETRY_TYPE_USER);
        rtcSetGeometryUserPrimitiveCount(geometry, static_cast<unsigned>(boxes.size()));
        // Embree keeps the address of the vector object, not of its elements, so reallocation
        // while adding entries does not leave it dangling.
        rtcSetGeometryUserData(geometry, &boxes);
        rtcSetGeometryBoundsFunction(geometry, BoxBounds, &boxes);
        rtcSetGeometryIntersectFunction(geometry, BoxIntersect);
        rtcSetGeometryPointQueryFunction(geometry, BoxOverlap);
        rtcCommitGeometry(geometry);
        rtcAttachGeometryByID(scene, geometry, kBoxGeometry);
        rtcReleaseGeometry(geometry);
    }

    void AttachMesh(std::size_t index) {
        const MeshEntry& mesh = meshes[index];
        RTCGeometry instance = rtcNewGeometry(SharedEmbreeDevice(), RTC_GEOMETRY_TYPE_INSTANCE);
        rtcSetGeometryInstancedScene(instance, mesh.scene);
        // glm stores matrices column by column, which matches this format.
        rtcSetGeometryTransform(instance, 0, RTC_FORMAT_FLOAT4X4_COLUMN_MAJOR, &mesh.localToWorld[0][0]);
        rtcCommitGeometry(instance);
        rtcAttachGeometryByID(scene, instance, static_cast<unsigned>(index + 1));
        rtcReleaseGeometry(instance);
    }

    // `c.t` counts in lengths of `direction`: with direction (0, 0, 2) and t = 3 the point lies 6
    // units from the origin.
    PhysicsHit MakeHit(const Vec3& origin, const Vec3& direction, const Candidate& c) const {
        PhysicsHit hit;
        hit.distance = c.t;
        hit.point = origin + direction * c.t;
        if (c.instance == RTC_INVALID_GEOMETRY_ID) {
            const BoxEntry& box = boxes[c.primitive];
            hit.normal = c.normal;
            hit.userId = box.userId;
            return hit;
        }
        const MeshEntry& mesh = meshes[c.instance - 1];
        hit.normal = glm::normalize(mesh.normalMatrix * c.normal);
        hit.textureCoord = InterpolateUv(*mesh.mesh, c.primitive, c.u, c.v);
        hit.triangleIndex = c.primitive;
        hit.userId = mesh.userId;
        return hit;
    }

public:
    // The scene goes first because its box geometry refers to `boxes`. Commit has to run again
    // before the next query.
    void Clear() override {
        ReleaseScene();
        boxes.clear();
        ClearMeshes();
    }

    // The returned index is the handle for SetEntryEnabled and RaycastClearlyFirst, valid until
    // Clear.
    std::size_t AddBox(const OrientedBox& box, std::uint64_t userId) override {
        boxes.push_back({box, userId, true});
        return boxes.size() - 1;
    }

    std::size_t AddMesh(const Mat4& localToWorld, MeshPtr mesh, std::uint64_t userId) override {
        MeshBlas& blas = BlasFor(mesh);
        boxes.push_back(
            {OrientedBox::FromMatrix(localToWorld, blas.bounds.Center(), blas.bounds.Size()), userId, false});
        const glm::mat3 linear{localToWorld};
        const std::size_t entry = boxes.size() - 1;
        // A flattening matrix cannot be inverted into the mesh's space; such a mesh has no
        // area to hit and keeps only its overlap bounds.
        if (std::abs(glm::determinant(linear)) < 1e-30f) {
            return entry;
        }
        // Keeps the hierarchy alive for this entry even if the cache replaces or drops it.
        rtcRetainScene(blas.scene);
        // For a scale of (2, 1, 1) the normal matrix turns (1, 1, 0) into (0.5, 1, 0), still
        // perpendicular to the stretched surface direction (2, -1, 0).
        meshes.push_back(
            {mesh, blas.scene, localToWorld, glm::transpose(glm::inverse(linear)), userId, entry});
        return entry;
    }

    void SetEntryEnabled(std::size_t entry, bool enabled) override { boxes[entry].enabled = enabled; }

    // Must follow the adds, since they mark the hierarchies that DropUnusedBlas keeps. Without
    // entries it still makes an empty scene that can be queried.
    void Commit() override {
        ReleaseScene();
        DropUnusedBlas();
        scene = rtcNewScene(SharedEmbreeDevice());
        AttachBoxes();
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            AttachMesh(i);
        }
        rtcCommitScene(scene);
    }

    // Every collider has one entry among the boxes (meshes by their overlap bounds).
    std::size_t ColliderCount() const override { return boxes.size(); }

    bool Raycast(const Vec3& origin, const Vec3& direction, PhysicsHit& hit,
                 float maxDistance) const override {
        RTCRayHit rayHit = MakeRay(origin, direction, maxDistance);
        QueryContext context{{}, &boxes, &meshes, QueryMode::Nearest, nullptr};
        rtcInitIntersectContext(&context.base);
        rtcIntersect1(scene, &context.base, &rayHit);
        // Still the value set by MakeRay, so nothing was accepted; `hit` is left untouched.
        if (rayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID) {
            return false;
        }
        const RTCHit& h = rayHit.hit;
        const Candidate c{rayHit.ray.tfar, h.instID[0], h.primID, h.u, h.v, {h.Ng_x, h.Ng_y, h.Ng_z}};
        hit = MakeHit(origin, direction, c);
        return true;
    }

    std::vector<PhysicsHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance) const override {
        RTCRayHit rayHit = MakeRay(origin, direction, maxDistance);
        std::vector<Candidate> candidates;
        QueryContext context{{}, &boxes, &meshes, QueryMode::All, &candidates};
        rtcInitIntersectContext(&context.base);
        rtcIntersect1(scene, &context.base, &rayHit);
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.t < b.t; });
        // One hit per collider: a box is a primitive of the box geometry, a mesh an instance.
        std::unordered_set<std::uint64_t> seen;
        std::vector<PhysicsHit> hits;
        // In order of distance, the first candidate of a collider is its nearest, and later ones,
        // such as a mesh's farther triangles, are dropped.
        for (const Candidate& c : candidates) {
            const bool isBox = c.instance == RTC_INVALID_GEOMETRY_ID;
            // Bit 32 keeps the two id ranges apart: box 2 has key 2, instance 2 has key
            // 4294967298.
            const std::uint64_t key = isBox ? c.primitive : (std::uint64_t{1} << 32) | c.instance;
            if (seen.insert(key).second) {
                hits.push_back(MakeHit(origin, direction, c));
            }
        }
        return hits;
    }

    // True when the ray hits this box within `maxDistance` and the traversal offers no other hit
    // in front of it or within `margin` behind it. Entries that are disabled, or are only the
    // bounds of a mesh, give false.
    bool RaycastClearlyFirst(const Vec3& origin, const Vec3& direction, float maxDistance, std::size_t entry,
                             float margin) const override {
        const BoxEntry& target = boxes[entry];
        if (!target.rayHittable || !target.enabled) {
            return false;
        }
        // The same test, on the same numbers, as the box's hit in any other query.
        const auto own = target.box.Raycast(origin, direction, maxDistance);
        if (!own || own->distance < 0.0f) {
            return false;
        }
        // Cutting the ray at the bound spares the traversal colliders too far behind the box to
        // matter.
        RTCRayHit rayHit =
            MakeRay(origin, direction, std::min(maxDistance, ClearlyFirstBound(own->distance, margin)));
        ClearlyFirstQuery clearly{static_cast<unsigned>(entry), own->distance, margin};
        QueryContext context{{}, &boxes, &meshes, QueryMode::ClearlyFirst, nullptr, &clearly};
        rtcInitIntersectContext(&context.base);
        rtcIntersect1(scene, &context.base, &rayHit);
        // The ray's own hit record is not used; the callbacks report through `clearly` alone.
        return !clearly.spoilt;
    }

    std::vector<std::uint64_t> OverlapSphere(const Vec3& center, float radius) const override {
        std::vector<std::uint64_t> found;
        RTCPointQuery query{center.x, center.y, center.z, 0.0f, radius};
        RTCPointQueryContext context;
        rtcInitPointQueryContext(&context);
        OverlapQuery overlap{&boxes, &found};
        // No callback is passed here, so Embree uses the BoxOverlap function set on the box
        // geometry.
        rtcPointQuery(scene, &query, &context, nullptr, &overlap);
        // Sorting puts equal user ids side by side for `unique`, so each id is returned once, in
        // ascending order.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

private:
    static RTCRayHit MakeRay(const Vec3& origin, const Vec3& direction, float maxDistance) {
        RTCRayHit rayHit{};
        rayHit.ray.org_x = origin.x;
        rayHit.ray.org_y = origin.y;
        rayHit.ray.org_z = origin.z;
        rayHit.ray.dir_x = direction.x;
        rayHit.ray.dir_y = direction.y;
        rayHit.ray.dir_z = direction.z;
        rayHit.ray.tnear = 0.0f;
        rayHit.ray.tfar = maxDistance;
        rayHit.ray.mask = 0xFFFFFFFFu;
        // Embree writes this field only on a hit, so it has to start out as invalid for a miss to
        // be recognised.
        rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
        return rayHit;
    }

    // Index = entry handle = primitive id in the box geometry.
    std::vector<BoxEntry> boxes;
    std::vector<MeshEntry> meshes;  // instance geometry id = index + 1
    std::unordered_map<const Mesh*, MeshBlas> blasCache;
    RTCScene scene = nullptr;
};

}  // namespace

std::unique_ptr<PhysicsBackend> MakeEmbreeBackend() {
    return std::make_unique<EmbreeBackend>();
}

}  // namespace engine
