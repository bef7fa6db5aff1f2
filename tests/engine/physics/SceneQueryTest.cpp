/*
 * Checks ray and sphere queries against colliders that are created, moved, reshaped, switched off,
 * copied and destroyed. The fixture owns a runtime and places boxes in its active scene, and the
 * static Physics calls then query that scene. No test refreshes the collision world by hand after
 * a change, so the next query must pick the change up itself. The build counters of PhysicsScene
 * show how much work that took: full builds of the whole set or smaller overlay builds.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"

using namespace engine;

namespace {

struct SceneQuery : ::testing::Test {
    Runtime rt;
    // Refers into rt, so rt has to be declared first.
    Scene& scene = rt.ActiveScene();

    // The position is set after parenting and in world space, so a box lands at the same place
    // with or without a parent.
    Node* Box(const std::string& name, const Vec3& position, Node* parent = nullptr) {
        Node* n = parent ? parent->CreateChild(name) : scene.CreateNode(name);
        n->SetPosition(position);
        n->AddComponent<BoxCollider>();
        return n;
    }
    // Name of what the ray along +z from (x, 0, 0) meets first, or "" for nothing.
    std::string FirstHit(float x = 0.0f, float maxDistance = kInfinity) {
        RaycastHit hit;
        if (!Physics::Raycast(Ray{{x, 0, 0}, {0, 0, 1}}, hit, maxDistance)) {
            return "";
        }
        return hit.node()->Name();
    }
    // Find's result is dereferenced unchecked, so read the counters only once the scene has its
    // physics scene; the tests do so after a first box and query.
    std::uint64_t FullBuilds() { return PhysicsScene::Find(scene)->FullBuildCount(); }
    // Sums both kinds of build, so a test can ask whether any work was done without caring which
    // kind was chosen.
    std::uint64_t Builds() {
        PhysicsScene* physics = PhysicsScene::Find(scene);
        return physics->FullBuildCount() + physics->OverlayBuildCount();
    }
};

}  // namespace

TEST_F(SceneQuery, HitsReportTheColliderNodeNameAndTag) {
    Node* near = Box("near", {0, 0, 3});
    near->SetTag("Face");
    Box("far", {0, 0, 6});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider, near->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.node()->Name(), "near");
    EXPECT_TRUE(hit.node()->CompareTag("Face"));
    // A default box has sides of 1, so the one centred at z = 3 is entered at 3 - 0.5 = 2.5.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_EQ(hit.triangleIndex, kNoTriangle);

    const auto all = Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}});
    // RaycastAll returns the nearer box first, and the tests below rely on it reporting what lies
    // behind the first hit too.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].node()->Name(), "near");
    EXPECT_EQ(all[1].node()->Name(), "far");
}

TEST_F(SceneQuery, InactiveNodesAndDisabledCollidersAreIgnoredUntilBack) {
    Node* parent = scene.CreateNode("parent");
    Node* near = Box("near", {0, 0, 3}, parent);
    Box("far", {0, 0, 6});
    auto* collider = near->GetComponent<BoxCollider>();
    struct Case {
        const char* name;
        std::function<void(bool)> set;
    };
    // Three ways to take the same collider out of the queries: through its node, through an
    // ancestor and through the component itself.
    const Case cases[] = {
        {"node", [&](bool on) { near->SetActive(on); }},
        {"parent", [&](bool on) { parent->SetActive(on); }},
        {"collider", [&](bool on) { collider->SetEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(false);
        EXPECT_EQ(FirstHit(), "far");
        EXPECT_EQ(Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}).size(), 1u);
        // The sphere reaches z = 3.6 and the far box starts at 5.5, so only the switched-off box
        // could be found here.
        EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 0.6f).size(), 0u);
        c.set(true);
        EXPECT_EQ(FirstHit(), "near");
    }
}

TEST_F(SceneQuery, DestroyedCollidersAreGone) {
    Node* near = Box("near", {0, 0, 3});
    Box("far", {0, 0, 6});
    EXPECT_EQ(FirstHit(), "near");
    DestroyImmediate(near);
    EXPECT_EQ(FirstHit(), "far");
    Node* mesh = scene.CreateNode("mesh");
    mesh->SetPosition({0, 0, 1});
    mesh->AddComponent<MeshCollider>(Mesh::Quad());
    EXPECT_EQ(FirstHit(), "mesh");
    // Only the component goes and the node stays, so the collider must leave the queries without
    // its node being destroyed.
    DestroyImmediate(mesh->GetComponent<MeshCollider>());
    EXPECT_EQ(FirstHit(), "far");
}

TEST_F(SceneQuery, MovingANodeOrAnAncestorMovesItsCollider) {
    Node* root = scene.CreateNode("root");
    Node* box = Box("box", {0, 0, 3}, root);
    EXPECT_EQ(FirstHit(0), "box");

    // A local move under a root at the origin: the box now spans x 1.5..2.5, so the ray at 0
    // misses and the one at 2 hits.
    box->SetLocalPosition({2, 0, 3});
    EXPECT_EQ(FirstHit(0), "");
    EXPECT_EQ(FirstHit(2), "box");

    // Only the ancestor moves: -2 + 2 puts the box back at x = 0.
    root->SetPosition({-2, 0, 0});
    EXPECT_EQ(FirstHit(2), "");
    EXPECT_EQ(FirstHit(0), "box");

    root->SetLocalScale({5, 1, 1});  // the box now spans x 5.5..10.5
    EXPECT_EQ(FirstHit(0), "");
    EXPECT_EQ(FirstHit(9), "box");

    box->SetParent(nullptr);  // keeps its world placement
    EXPECT_EQ(FirstHit(9), "box");
    // Once detached, the box must no longer follow its former root.
    root->SetPosition({100, 0, 0});
    EXPECT_EQ(FirstHit(9), "box");
}

TEST_F(SceneQuery, ReshapingAColliderIsSeen) {
    Node* n = Box("box", {0, 0, 3});
    auto* box = n->GetComponent<BoxCollider>();
    EXPECT_EQ(FirstHit(1), "");
    // The width of 3 stretches the box from x -0.5..0.5 to -1.5..1.5, which takes in the ray at x
    // = 1.
    box->SetSize({3, 1, 1});
    EXPECT_EQ(FirstHit(1), "box");
    // The centre is an offset in the node's space: the box now spans x -3.5..-0.5, so x = 1 misses
    // and so does -0.4 below.
    box->SetCenter({-2, 0, 0});
    EXPECT_EQ(FirstHit(1), "");

    Node* m = scene.CreateNode("mesh");
    m->SetPosition({0, 0, 1});
    // A mesh collider without a mesh must neither be hit nor disturb the box; it starts to count
    // when a mesh is assigned.
    auto* mesh = m->AddComponent<MeshCollider>();
    EXPECT_EQ(FirstHit(-1), "box");
    EXPECT_EQ(FirstHit(-0.4f), "");
    mesh->SetSharedMesh(Mesh::Quad());
    EXPECT_EQ(FirstHit(-0.4f), "mesh");
}

TEST_F(SceneQuery, WorldIsRebuiltOnlyAfterAChange) {
    Node* box = Box("box", {0, 0, 3});
    Node* other = scene.CreateNode("no collider");
    EXPECT_EQ(FirstHit(), "box");
    const std::uint64_t afterFirst = Builds();
    EXPECT_EQ(FirstHit(), "box");
    Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}});
    Physics::OverlapSphere({0, 0, 3}, 1.0f);
    // Moving a node that has no collider must not mark the collision world as changed.
    other->SetPosition({1, 1, 1});
    EXPECT_EQ(FirstHit(), "box");
    EXPECT_EQ(Builds(), afterFirst);

    // Two moves with no query between them cost one build, because the work waits for the next
    // query.
    box->SetPosition({0, 0, 4});
    box->SetPosition({0, 0, 5});
    EXPECT_EQ(FirstHit(), "box");
    EXPECT_EQ(FirstHit(), "box");
    EXPECT_EQ(Builds(), afterFirst + 1);
}

TEST_F(SceneQuery, InstantiatedCollidersAreRegisteredOnTheirOwn) {
    Node* original = Box("box", {0, 0, 3});
    // The copy needs a collider registration of its own, or destroying the original would take the
    // copy out of the queries too.
    Node* copy = scene.Instantiate(*original);
    copy->SetName("copy");
    copy->SetPosition({2, 0, 3});
    EXPECT_EQ(FirstHit(0), "box");
    EXPECT_EQ(FirstHit(2), "copy");
    DestroyImmediate(original);
    EXPECT_EQ(FirstHit(0), "");
    EXPECT_EQ(FirstHit(2), "copy");
}

TEST_F(SceneQuery, OverlapSphereReturnsColliders) {
    Node* a = Box("a", {0, 0, 0});
    Box("b", {3, 0, 0});
    // The sphere spans x 0.4..1.4: it overlaps box a, which ends at 0.5, though its centre lies
    // outside, and stays clear of b, which starts at 2.5.
    const auto found = Physics::OverlapSphere({0.9f, 0, 0}, 0.5f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], a->GetComponent<BoxCollider>());
}

TEST_F(SceneQuery, MaxDistanceAndEmptyScenes) {
    EXPECT_EQ(FirstHit(), "");
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 10.0f).empty());
    Box("box", {0, 0, 3});
    // The box is entered at 2.5, so a limit of 2.4 falls just short and 2.6 just reaches it.
    EXPECT_EQ(FirstHit(0, 2.4f), "");
    EXPECT_EQ(FirstHit(0, 2.6f), "box");
    EXPECT_TRUE(Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, 2.4f).empty());
}

// A model-sized set of colliders: switching a few colliders on and off, moving or removing
// some of them, is answered correctly without rebuilding the whole set.
TEST_F(SceneQuery, SmallChangesToALargeSetLeaveItsBulkStructureAlone) {
    Node* model = scene.CreateNode("model");
    for (int i = 0; i < 400; ++i) {
        // A grid of 20 by 20 with a spacing of 2: cube1 is at x = 2, y = 0 and cube20 at x = 0, y
        // = 2. Unit cubes leave gaps of 1, so a ray at x = 1 passes between them.
        Box("cube" + std::to_string(i), {float(i % 20) * 2.0f, float(i / 20) * 2.0f, 10}, model);
    }
    Node* plane = Box("Plane", {0, 0, 5});
    // Flattened to zero depth, the plane spans -50..50 in x and y in front of the whole grid.
    plane->SetLocalScale({100, 100, 0});
    EXPECT_EQ(FirstHit(0), "Plane");
    // Taken after the first query, so the initial full build is already counted.
    const std::uint64_t full = FullBuilds();

    for (int round = 0; round < 3; ++round) {
        plane->SetActive(false);
        EXPECT_EQ(FirstHit(0), "cube0");
        EXPECT_EQ(FirstHit(1), "");
        plane->SetActive(true);
        EXPECT_EQ(FirstHit(1), "Plane");
    }
    plane->SetActive(false);

    Node* cube0 = model->GetChild(0);
    // cube0 now spans x 0.5..1.5, up against cube1, so the ray at 1.2 meets cube0 alone.
    cube0->SetLocalPosition({1, 0, 10});
    EXPECT_EQ(FirstHit(0), "");
    EXPECT_EQ(FirstHit(1.2f), "cube0");
    auto near = Physics::OverlapSphere({1, 0, 10}, 0.4f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->GetNode(), cube0);

    DestroyImmediate(model->GetChild(1));  // cube1 at x = 2
    EXPECT_EQ(FirstHit(2), "");
    EXPECT_EQ(Physics::RaycastAll(Ray{{0, 2, 0}, {0, 0, 1}}).size(), 1u);  // cube20 only

    // The toggles, the move and the removal above were all answered without another full build.
    EXPECT_EQ(FullBuilds(), full);
    // Moving the whole model changes every collider: one full rebuild, then nothing more.
    model->SetPosition({0, 100, 0});
    EXPECT_EQ(FirstHit(1.2f), "");
    EXPECT_EQ(FullBuilds(), full + 1);
    RaycastHit hit;
    // The model rose by 100, so cube0 is met at y = 100 and no longer at y = 0.
    ASSERT_TRUE(Physics::Raycast(Ray{{1.2f, 100, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.node(), cube0);
    EXPECT_EQ(FullBuilds(), full + 1);
}
