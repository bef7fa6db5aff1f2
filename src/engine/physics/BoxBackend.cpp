/*
 * Answers ray and sphere queries over oriented boxes and triangle meshes with a tree of
 * axis-aligned bounds. AddBox and AddMesh append entries, and Commit then builds the tree, so an
 * entry is found by the tree searches only after the next Commit. Raycast, RaycastAll and
 * RaycastClearlyFirst share Visit to walk the tree and HitEntry to test one entry exactly, while
 * OverlapSphere walks it by itself. Enabling or disabling an entry needs no rebuild, because the
 * flag is read when the entry is tested.
 */
#include "engine/physics/BoxBackend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/physics/PhysicsBackend.h"

namespace engine {
namespace {

// A range this small is not split further. A leaf can still hold more when all its entries have
// the same centre.
constexpr std::uint32_t kLeafSize = 4;
constexpr std::uint32_t kNoMesh = ~std::uint32_t{0};

// One collider. Rays test the oriented box only when `rayHittable` is set and go to the triangles
// of `mesh` otherwise; sphere overlaps use the box for both kinds. The axis-aligned `bounds` are
// what the tree is built from.
struct Entry {
    OrientedBox box;
    Bounds bounds;
    std::uint64_t userId;
    std::uint32_t mesh;  // kNoMesh: a box, or a mesh that has only its overlap bounds
    bool rayHittable;    // false for a mesh's bounds
    bool enabled = true;
};

// What a ray test on a mesh needs, worked out once in AddMesh: rays are taken into the mesh's
// space and the normals of hits brought back.
struct MeshEntry {
    MeshPtr mesh;
    Mat4 worldToLocal;
    glm::mat3 normalMatrix;
};

// An inner node's children are nodes `first` and `first + 1`; a leaf holds the entries
// order[first, first + count).
struct Node {
    Bounds bounds;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// `u` and `v` weigh the triangle's second and third corner, the first getting 1 - u - v. The
// normal is in the mesh's space and not of unit length.
struct TriangleHit {
    float distance;
    std::uint32_t triangle;
    float u, v;
    Vec3 localNormal;
};

Bounds Merge(const Bounds& a, const Bounds& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

// Where the ray enters the bounds, or a negative value when it misses them within maxDistance.
float Enter(const Bounds& b, const Vec3& origin, const Vec3& inverse, float maxDistance) {
    // The ray is cut by the two planes of each axis, and it is inside the bounds between the last
    // entry and the first exit. Bounds from x = 2 to 4, seen from 0 along +x, give 2 and 4, so the
    // result is 2; with maxDistance 1 the exit becomes 1 and the ray misses. Starting inside gives
    // 0.
    const Vec3 t0 = (b.min - origin) * inverse;
    const Vec3 t1 = (b.max - origin) * inverse;
    const Vec3 near = glm::min(t0, t1);
    const Vec3 far = glm::max(t0, t1);
    // NaN (a zero direction component on a face plane) must not reject: fmax/fmin drop it.
    const float enter = std::fmax(std::fmax(std::fmax(near.x, near.y), near.z), 0.0f);
    const float exit = std::fmin(std::fmin(std::fmin(far.x, far.y), far.z), maxDistance);
    return enter <= exit ? enter : -1.0f;
}

bool TouchesSphere(const Bounds& b, const Vec3& center, float radius) {
    // The point of the bounds closest to the centre, which is the centre itself when it lies
    // inside. Comparing squares avoids a root.
    const Vec3 nearest = glm::clamp(center, b.min, b.max);
    const Vec3 d = nearest - center;
    return glm::dot(d, d) <= radius * radius;
}

class BoxBackend final : public PhysicsBackend {
public:
    void Clear() override {
        entries_.clear();
        meshes_.clear();
        nodes_.clear();
        order_.clear();
    }

    // The returned index is the entry's handle for SetEntryEnabled and RaycastClearlyFirst. Commit
    // sorts `order_` and not the entries, so it holds until Clear.
    std::size_t AddBox(const OrientedBox& box, std::uint64_t userId) override {
        entries_.push_back({box, box.WorldBounds(), userId, kNoMesh, true});
        return entries_.size() - 1;
    }

    std::size_t AddMesh(const Mat4& localToWorld, MeshPtr mesh, std::uint64_t userId) override {
        const Bounds local = mesh->ComputeBounds();
        // A box around the mesh's local bounds, placed by the matrix. It serves overlaps and,
        // through its world bounds, leads rays in the tree to the mesh.
        const OrientedBox box = OrientedBox::FromMatrix(localToWorld, local.Center(), local.Size());
        const glm::mat3 linear{localToWorld};
        std::uint32_t index = kNoMesh;
        // A flattening matrix cannot be inverted into the mesh's space; such a mesh has no
        // area to hit and keeps only its overlap bounds.
        if (std::abs(glm::determinant(linear)) >= 1e-30f) {
            index = static_cast<std::uint32_t>(meshes_.size());
            // Normals need the inverse transpose to stay perpendicular under uneven scaling: with
            // x scaled by 2, the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
            meshes_.push_back(
                {std::move(mesh), glm::inverse(localToWorld), glm::transpose(glm::inverse(linear))});
        }
        entries_.push_back({box, box.WorldBounds(), userId, index, false});
        return entries_.size() - 1;
    }

    void SetEntryEnabled(std::size_t entry, bool enabled) override { entries_[entry].enabled = enabled; }

    void Commit() override {
        nodes_.clear();
        order_.resize(entries_.size());
        for (std::uint32_t i = 0; i < order_.size(); ++i) {
            order_[i] = i;
        }
        // Build reads the first entry of its range, so it must not run on none. The node list
        // stays empty, which the tree searches check for.
        if (entries_.empty()) {
            return;
        }
        // An estimate, not a bound: 20 entries split all the way down make 8 leaves and 15 nodes,
        // while this reserves 12. Build therefore addresses nodes by index.
        nodes_.reserve(2 * entries_.size() / kLeafSize + 2);
        nodes_.push_back({});
        Build(0, 0, static_cast<std::uint32_t>(order_.size()));
    }

    std::size_t ColliderCount() const override { return entries_.size(); }

    bool Raycast(const Vec3& origin, const Vec3& direction, PhysicsHit& hit,
                 float maxDistance) const override {
        float best = maxDistance;
        bool found = false;
        // Visit holds `best` by reference, so each hit shortens the ray for the nodes still
        // waiting. `hit` is left untouched when nothing is found.
        Visit(origin, direction, best, true, [&](std::uint32_t e) {
            if (auto h = HitEntry(e, origin, direction, best)) {
                best = h->distance;
                hit = *h;
                found = true;
            }
        });
        return found;
    }

    std::vector<PhysicsHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance) const override {
        std::vector<PhysicsHit> hits;
        float limit = maxDistance;
        // The limit stays fixed here, since hits behind the nearest one count as well. A mesh adds
        // at most one hit, its nearest triangle.
        Visit(origin, direction, limit, false, [&](std::uint32_t e) {
            if (auto h = HitEntry(e, origin, direction, maxDistance)) {
                hits.push_back(*h);
            }
        });
        std::sort(hits.begin(), hits.end(),
                  [](const PhysicsHit& a, const PhysicsHit& b) { return a.distance < b.distance; });
        return hits;
    }

    bool RaycastClearlyFirst(const Vec3& origin, const Vec3& direction, float maxDistance, std::size_t entry,
                             float margin) const override {
        // Only boxes can qualify; for a mesh entry the answer is false whatever the ray does.
        if (!entries_[entry].rayHittable) {
            return false;
        }
        const auto own = HitEntry(static_cast<std::uint32_t>(entry), origin, direction, maxDistance);
        if (!own) {
            return false;
        }
        bool spoilt = false;
        // Entries past this bound are not looked at, which keeps the search short.
        float limit = std::min(maxDistance, ClearlyFirstBound(own->distance, margin));
        Visit(origin, direction, limit, true, [&](std::uint32_t e) {
            if (spoilt || e == entry) {
                return;
            }
            // With the own hit at 5.0 and a margin of 0.1, another hit at 5.05 or at 4.0 spoils
            // the result and one at 5.2 does not. Written as a negation so that a NaN distance
            // spoils it too.
            if (auto h = HitEntry(e, origin, direction, limit);
                h && !(h->distance - own->distance > margin)) {
                spoilt = true;
                // Enter never returns an entry point when the limit is negative. The rest of the
                // current leaf is still visited, hence the test of `spoilt` above.
                limit = -1.0f;  // no node is entered any more
            }
        });
        return !spoilt;
    }

    std::vector<std::uint64_t> OverlapSphere(const Vec3& center, float radius) const override {
        std::vector<std::uint64_t> found;
        if (nodes_.empty()) {
            return found;
        }
        std::vector<std::uint32_t> stack{0};
        while (!stack.empty()) {
            const Node& node = nodes_[stack.back()];
            stack.pop_back();
            if (!TouchesSphere(node.bounds, center, radius)) {
                continue;
            }
            if (node.count == 0) {
                stack.push_back(node.first);
                stack.push_back(node.first + 1);
                continue;
            }
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                const Entry& entry = entries_[order_[i]];
                // Meshes are tested by their oriented box and not by their triangles, so a sphere
                // in an empty corner of that box still counts.
                if (entry.enabled && entry.box.IntersectsSphere(center, radius)) {
                    found.push_back(entry.userId);
                }
            }
        }
        // Several entries may share a user id. Sorting puts equal ids side by side for `unique`
        // and gives the result a fixed order, whatever the shape of the tree.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

private:
    // Fills one node for order_[first, first + count), which must not be empty, and splits the
    // range in two unless it becomes a leaf.
    void Build(std::uint32_t nodeIndex, std::uint32_t first, std::uint32_t count) {
        Bounds bounds = entries_[order_[first]].bounds;
        Bounds centres{bounds.Center(), bounds.Center()};
        for (std::uint32_t i = first + 1; i < first + count; ++i) {
            const Bounds& b = entries_[order_[i]].bounds;
            bounds = Merge(bounds, b);
            centres = Merge(centres, {b.Center(), b.Center()});
        }
        nodes_[nodeIndex].bounds = bounds;
        const Vec3 spread = centres.Size();
        // When all centres coincide no axis can separate the entries, so they stay in one leaf
        // however many there are.
        if (count <= kLeafSize || std::max({spread.x, spread.y, spread.z}) <= 0.0f) {
            nodes_[nodeIndex].first = first;
            nodes_[nodeIndex].count = count;
            return;
        }
        // The axis along which the centres lie furthest apart; on a tie x wins over y, and y over
        // z.
        const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
        const std::uint32_t half = count / 2;
        auto begin = order_.begin() + first;
        // Puts the entries with the lower centres in the first half without sorting fully. Five
        // entries give halves of 2 and 3, so neither side is ever empty.
        std::nth_element(begin, begin + half, begin + count, [&](std::uint32_t a, std::uint32_t b) {
            return entries_[a].bounds.Center()[axis] < entries_[b].bounds.Center()[axis];
        });
        // Both children are added before either is built, because a node stores only the first
        // child's index and the second must follow directly. Adding may move the nodes in memory,
        // so no reference to one is held across it.
        const auto children = static_cast<std::uint32_t>(nodes_.size());
        nodes_[nodeIndex].first = children;
        nodes_[nodeIndex].count = 0;
        nodes_.push_back({});
        nodes_.push_back({});
        Build(children, first, half);
        Build(children + 1, first + half, count - half);
    }

    // Calls `visit` for the entries of every leaf the ray meets before `limit`; the nearest
    // search visits the nearer child first and reads `limit` again as hits shorten it.
    template <typename Visitor>
    void Visit(const Vec3& origin, const Vec3& direction, const float& limit, bool nearest,
               Visitor visit) const {
        if (nodes_.empty()) {
            return;
        }
        // A zero component becomes an infinity, which the plane test in Enter works with.
        const Vec3 inverse = 1.0f / direction;
        std::array<std::uint32_t, 64> stack{};
        std::size_t depth = 0;
        stack[depth++] = 0;
        while (depth > 0) {
            const Node& node = nodes_[stack[--depth]];
            // Tested when taken off the stack and not only when pushed, since the limit may have
            // shrunk in between.
            if (Enter(node.bounds, origin, inverse, limit) < 0.0f) {
                continue;
            }
            if (node.count > 0) {
                for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                    visit(order_[i]);
                }
                continue;
            }
            std::uint32_t near = node.first;
            std::uint32_t far = node.first + 1;
            // The far child must really be met before it may go first, as a miss is -1 and would
            // compare as nearer than any real entry point.
            if (nearest && Enter(nodes_[far].bounds, origin, inverse, limit) >= 0.0f &&
                Enter(nodes_[far].bounds, origin, inverse, limit) <
                    Enter(nodes_[near].bounds, origin, inverse, limit)) {
                std::swap(near, far);
            }
            // Median splits keep the depth near log2 of the entry count, far below the stack.
            stack[depth++] = far;
            stack[depth++] = near;
        }
    }

    std::optional<PhysicsHit> HitEntry(std::uint32_t index, const Vec3& origin, const Vec3& direction,
                                       float maxDistance) const {
        const Entry& entry = entries_[index];
        if (!entry.enabled) {
            return std::nullopt;
        }
        PhysicsHit hit;
        hit.userId = entry.userId;
        if (entry.rayHittable) {
            const auto box = entry.box.Raycast(origin, direction, maxDistance);
            if (!box) {
                return std::nullopt;
            }
            hit.distance = box->distance;
            hit.normal = box->normal;
        } else if (entry.mesh != kNoMesh) {
            const MeshEntry& mesh = meshes_[entry.mesh];
            const auto triangle = NearestTriangle(mesh, origin, direction, maxDistance);
            if (!triangle) {
                return std::nullopt;
            }
            hit.distance = triangle->distance;
            // The inverse transpose keeps the sign of the normal against the ray direction, so a
            // front-facing triangle has a world normal that faces the ray, mirrored meshes
            // included.
            hit.normal = glm::normalize(mesh.normalMatrix * triangle->localNormal);
            hit.textureCoord = InterpolateUv(*mesh.mesh, triangle->triangle, triangle->u, triangle->v);
            hit.triangleIndex = triangle->triangle;
        } else {
            // A mesh with a flattening matrix: it takes part in overlaps but no ray hits it.
            return std::nullopt;
        }
        hit.point = origin + direction * hit.distance;
        return hit;
    }

    // Möller-Trumbore on every front-facing triangle, in the mesh's own space: the ray's
    // parameter there is the same as in the world.
    static std::optional<TriangleHit> NearestTriangle(const MeshEntry& entry, const Vec3& worldOrigin,
                                                      const Vec3& worldDirection, float maxDistance) {
        const Mesh& mesh = *entry.mesh;
        const Vec3 origin = Vec3(entry.worldToLocal * Vec4(worldOrigin, 1.0f));
        // Left at its transformed length on purpose. In a mesh scaled by 2, a unit direction
        // becomes 0.5 long and a triangle 4 away in the world is 2 away here, so the parameter is
        // 2 / 0.5 = 4 again; normalising would break this.
        const Vec3 direction = glm::mat3(entry.worldToLocal) * worldDirection;
        std::optional<TriangleHit> best;
        float limit = maxDistance;
        for (std::uint32_t t = 0; t < mesh.TriangleCount(); ++t) {
            if (!TriangleInRange(mesh, t)) {
                continue;
            }
            const Vec3& p0 = mesh.positions[mesh.indices[3 * t]];
            const Vec3 e1 = mesh.positions[mesh.indices[3 * t + 1]] - p0;
            const Vec3 e2 = mesh.positions[mesh.indices[3 * t + 2]] - p0;
            const Vec3 normal = glm::cross(e1, e2);
            // The negated form also drops triangles without area, whose normal is zero, and NaN
            // values.
            if (!(glm::dot(normal, direction) < 0.0f)) {
                continue;  // seen from behind, or edge-on
            }
            const Vec3 p = glm::cross(direction, e2);
            // Equal to minus the dot product tested above, so apart from rounding it is positive
            // and the division is sound.
            const float det = glm::dot(e1, p);
            const float inv = 1.0f / det;
            const Vec3 s = origin - p0;
            const float u = glm::dot(s, p) * inv;
            if (u < 0.0f || u > 1.0f) {
                continue;
            }
            const Vec3 q = glm::cross(s, e1);
            const float v = glm::dot(direction, q) * inv;
            // `u` and `v` must not be negative and together not exceed 1; beyond that the point
            // lies past the edge opposite the first corner.
            if (v < 0.0f || u + v > 1.0f) {
                continue;
            }
            const float distance = glm::dot(e2, q) * inv;
            // Hits behind the origin are dropped. The shrinking limit leaves the nearest triangle
            // at the end; of two at the same distance the later one wins.
            if (distance >= 0.0f && distance <= limit) {
                limit = distance;
                best = TriangleHit{distance, t, u, v, normal};
            }
        }
        return best;
    }

    std::vector<Entry> entries_;
    std::vector<MeshEntry> meshes_;
    std::vector<Node> nodes_;
    // Entry indices arranged so that each leaf's entries lie side by side.
    std::vector<std::uint32_t> order_;
};

}  // namespace

// The new backend is empty; fill it and call Commit before asking it anything.
std::unique_ptr<PhysicsBackend> MakeBoxBackend() {
    return std::make_unique<BoxBackend>();
}

}  // namespace engine
