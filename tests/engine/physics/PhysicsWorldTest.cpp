/*
 * Fills PhysicsWorld with meshes and boxes, commits it and compares ray and sphere queries with
 * distances worked out by hand. The parameterised tests run once for each backend: the fixture
 * changes the default backend before the test body creates its world and puts the old one back
 * afterwards. The last test names both backends itself and compares them on random scenes. Entries
 * are added first, then Commit is called, then queries run; the index an Add call returns is the
 * handle for switching an entry off or asking whether it is met first. Surfaces count only when
 * met from their front.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <string>
#include <thread>

using namespace engine;

namespace {

Mat4 Translate(const Vec3& t) {
    return glm::translate(Mat4(1.0f), t);
}

// A point is scaled first, then turned, then moved, so `t` is neither scaled nor turned.
Mat4 Trs(const Vec3& t, const Vec3& eulerDegrees, const Vec3& s) {
    return glm::translate(Mat4(1.0f), t) * glm::mat4_cast(EulerToQuat(eulerDegrees)) *
           glm::scale(Mat4(1.0f), s);
}

// The tolerance holds for each component, not for the distance between the points.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Two quads at z = 0 and z = 1 that both face -z, in one mesh.
MeshPtr TwoQuadsFacingBack() {
    // Works on a copy, so the mesh that Mesh::Quad returns stays as it is.
    auto mesh = std::make_shared<Mesh>(*Mesh::Quad());
    // Taken before the loop because the vertex list grows while it is being read.
    const auto base = static_cast<std::uint32_t>(mesh->positions.size());
    for (std::size_t i = 0; i < base; ++i) {
        mesh->positions.push_back(mesh->positions[i] + Vec3{0, 0, 1});
        mesh->uvs.push_back(mesh->uvs[i]);
    }
    // The second quad repeats the two triangles with shifted indices: with a base of 4, index 2
    // becomes 6. The winding stays the same, so it faces the same way.
    for (std::size_t i = 0; i < 6; ++i) {
        mesh->indices.push_back(mesh->indices[i] + base);
    }
    return mesh;
}

// Every world in these tests is made on the backend of the test's parameter.
class PhysicsWorldBackend : public ::testing::TestWithParam<PhysicsBackendKind> {
protected:
    // A skip here leaves out the test body, but TearDown still runs and restores the default.
    void SetUp() override {
        if (!PhysicsWorld::Available(GetParam())) {
            GTEST_SKIP() << "this build has no such backend";
        }
        PhysicsWorld::SetDefaultBackend(GetParam());
    }
    void TearDown() override { PhysicsWorld::SetDefaultBackend(previous_); }

private:
    // Initialised when the fixture is constructed, before SetUp changes the default, so it holds
    // the earlier value.
    PhysicsBackendKind previous_ = PhysicsWorld::DefaultBackend();
};

// Becomes the suffix of each test's name, where GoogleTest accepts only letters, digits and
// underscores.
std::string BackendName(const ::testing::TestParamInfo<PhysicsBackendKind>& info) {
    return info.param == PhysicsBackendKind::Embree ? "Embree" : "Boxes";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(All, PhysicsWorldBackend,
                         ::testing::Values(PhysicsBackendKind::Embree, PhysicsBackendKind::Boxes),
                         BackendName);

TEST_P(PhysicsWorldBackend, ClosedMeshIsHitOnItsOutsideOnlyUnderAnyPlacement) {
    struct Case {
        const char* name;
        Mat4 placement;
    };
    // Mirroring turns the winding of the triangles round, so a backend that ignores it would take
    // the outside of the cube for its back.
    const Case cases[] = {
        {"identity", Mat4(1.0f)},
        {"rotated and scaled", Trs({0, 0, 0}, {0, 90, 0}, {2, 2, 2})},
        {"mirrored", Trs({0, 0, 0}, {0, 0, 0}, {-1, 1, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        world.AddMesh(c.placement, Mesh::Cube(), 7);
        world.Commit();
        // The first column's length is the scale along x, and it serves for z too because each
        // case scales all axes by the same amount. Scale 2 gives half = 1 and a distance of 4; the
        // mirrored cube gives 0.5 and 4.5.
        const float half = 0.5f * glm::length(Vec3(c.placement[0]));

        PhysicsHit hit;
        ASSERT_TRUE(world.Raycast({{0, 0, -5}, {0, 0, 1}}, hit));
        EXPECT_EQ(hit.userId, 7u);
        EXPECT_NEAR(hit.distance, 5.0f - half, 1e-4f);
        ExpectNear(hit.normal, {0, 0, -1});
        // From inside, every face is seen from its back.
        EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
        EXPECT_FALSE(world.Raycast({{0.1f, 0.2f, 0}, {1, 1, 0}}, hit));
        EXPECT_TRUE(world.RaycastAll({{0, 0, 0}, {0, 1, 0}}).empty());
    }
}

TEST_P(PhysicsWorldBackend, SingleQuadIsHitFromItsFrontSideOnly) {
    PhysicsWorld world;
    world.AddMesh(Translate({0, 0, 2}), Mesh::Quad(), 1);
    world.Commit();
    PhysicsHit hit;
    // The quad faces -z, so a ray going +z meets its front and one coming from z = 4 sees its
    // back.
    EXPECT_TRUE(world.Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_FALSE(world.Raycast({{0, 0, 4}, {0, 0, -1}}, hit));
}

TEST_P(PhysicsWorldBackend, RayStartingInsideABoxPassesThroughIt) {
    PhysicsWorld world;
    // The last vector is the full edge length, not half of it: this box spans -1 to 1, the next
    // one z 4.5 to 5.5.
    world.AddBox(Mat4(1.0f), {0, 0, 0}, {2, 2, 2}, 1);
    world.AddBox(Translate({0, 0, 5}), {0, 0, 0}, {1, 1, 1}, 2);
    world.Commit();

    PhysicsHit hit;
    ASSERT_TRUE(world.Raycast({{0.3f, 0.3f, 0.5f}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.userId, 2u);
    // From z = 0.5 to the second box's near face at 4.5; the first box, which holds the origin, is
    // not reported.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    const auto all = world.RaycastAll({{0, 0, 0}, {0, 0, 1}});
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].userId, 2u);
    // Leaving through the far side from the inside meets nothing.
    EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, -1}}, hit));
    // The same box from outside is hit on the face towards the ray.
    ASSERT_TRUE(world.Raycast({{0, 0, -3}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.userId, 1u);
    ExpectNear(hit.point, {0, 0, -1});
    ExpectNear(hit.normal, {0, 0, -1});
}

TEST_P(PhysicsWorldBackend, BoxFollowsRotationScaleAndCenter) {
    PhysicsWorld world;
    // A 1x1x1 box centred at local (1, 0, 0), scaled by 2 along local x and turned -90
    // degrees about y (local x becomes world z): it spans world z 1..3 and x -0.5..0.5.
    world.AddBox(Trs({0, 0, 0}, {0, -90, 0}, {2, 1, 1}), {1, 0, 0}, {1, 1, 1}, 3);
    world.Commit();
    PhysicsHit hit;
    // z = 2.9 lies just inside the box's end at 3, and the way from x = -5 to its side at -0.5 is
    // 4.5.
    ASSERT_TRUE(world.Raycast({{-5, 0, 2.9f}, {1, 0, 0}}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    ExpectNear(hit.normal, {-1, 0, 0});
    // From z = -5 to the box's near end at z = 1.
    ASSERT_TRUE(world.Raycast({{0, 0, -5}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 6.0f, 1e-4f);
    ExpectNear(hit.normal, {0, 0, -1});
    // 3.1 is just past the end at z = 3, and below y = 0.6 is just above the side at 0.5.
    EXPECT_FALSE(world.Raycast({{-5, 0, 3.1f}, {1, 0, 0}}, hit));
    EXPECT_FALSE(world.Raycast({{-5, 0.6f, 2}, {1, 0, 0}}, hit));
}

TEST_P(PhysicsWorldBackend, RaycastAllSortsByDistanceWithOneHitPerCollider) {
    PhysicsWorld world;
    // Added in the order 9, 4, 2, 7, so the sorted result cannot come from the order of adding.
    world.AddBox(Translate({0, 0, 9}), {0, 0, 0}, {1, 1, 1}, 9);
    world.AddMesh(Translate({0, 0, 4}), TwoQuadsFacingBack(), 4);
    world.AddBox(Translate({0, 0, 2}), {0, 0, 0}, {1, 1, 1}, 2);
    world.AddBox(Translate({0, 0, 7}), {0, 0, 0}, {1, 1, 1}, 7);
    world.AddBox(Translate({3, 0, 5}), {0, 0, 0}, {1, 1, 1}, 99);  // off the ray
    world.Commit();

    const auto hits = world.RaycastAll({{0, 0, 0}, {0, 0, 1}});
    std::vector<std::uint64_t> ids;
    std::vector<float> distances;
    for (const PhysicsHit& h : hits) {
        ids.push_back(h.userId);
        distances.push_back(h.distance);
    }
    // The ray crosses both quads of the mesh, at 4 and 5, yet id 4 appears once.
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{2, 4, 7, 9}));
    EXPECT_TRUE(std::is_sorted(distances.begin(), distances.end()));
    EXPECT_NEAR(hits[1].distance, 4.0f, 1e-4f);  // the mesh's nearer quad
}

TEST_P(PhysicsWorldBackend, ABoxIsClearlyFirstOnlyWhenEveryOtherHitIsFartherByTheMargin) {
    PhysicsWorld world;
    // These indices are what RaycastClearlyFirst and SetEntryEnabled take; the last argument of
    // each call is the user id that hits report, a different number.
    const std::size_t front = world.AddBox(Translate({0, 0, 2}), {0, 0, 0}, {1, 1, 1}, 1);   // met at 1.5
    const std::size_t behind = world.AddBox(Translate({0, 0, 3}), {0, 0, 0}, {1, 1, 1}, 2);  // at 2.5
    const std::size_t aside = world.AddBox(Translate({3, 0, 2}), {0, 0, 0}, {1, 1, 1}, 3);
    const std::size_t quad = world.AddMesh(Translate({0, 0, 1.6f}), TwoQuadsFacingBack(), 4);  // at 1.6
    world.Commit();
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    struct Case {
        std::size_t entry;
        float margin;
        bool clear;
    };
    // The quad at 1.6 follows the front box at 1.5 by 0.1, which beats a margin of 0.05 but not
    // 0.2. The other entries fail even with margin 0: two have something nearer, and one is not on
    // the ray.
    for (const Case& c : {Case{front, 0.05f, true}, Case{front, 0.2f, false}, Case{behind, 0.0f, false},
                          Case{aside, 0.0f, false}, Case{quad, 0.0f, false}}) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry << " margin " << c.margin);
        EXPECT_EQ(world.RaycastClearlyFirst(ray, c.entry, c.margin), c.clear);
    }
    EXPECT_FALSE(world.RaycastClearlyFirst(ray, front, 0.05f, 1.0f));  // beyond the distance
    world.SetEntryEnabled(quad, false);
    world.Commit();
    // With the quad off, the next hit is the box at 2.5, a gap of 1.0.
    EXPECT_TRUE(world.RaycastClearlyFirst(ray, front, 0.9f));
    // A gap equal to the margin is not enough; it has to be larger.
    EXPECT_FALSE(world.RaycastClearlyFirst(ray, front, 1.0f));
    world.SetEntryEnabled(front, false);
    world.Commit();
    // An entry that is switched off is never first, and the box behind takes over its place.
    EXPECT_FALSE(world.RaycastClearlyFirst(ray, front, 0.0f));
    EXPECT_TRUE(world.RaycastClearlyFirst(ray, behind, 0.0f));
}

TEST_P(PhysicsWorldBackend, MaxDistanceLimitsEveryQuery) {
    PhysicsWorld world;
    world.AddBox(Translate({0, 0, 5.5f}), {0, 0, 0}, {1, 1, 1}, 1);
    world.AddMesh(Translate({0, 0, 8}), Mesh::Quad(), 2);
    world.Commit();
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    PhysicsHit hit;
    // The box's near face is at z = 5 and the quad at z = 8, so each limit lies 0.1 before or
    // after a surface.
    EXPECT_FALSE(world.Raycast(ray, hit, 4.9f));
    EXPECT_TRUE(world.Raycast(ray, hit, 5.1f));
    EXPECT_EQ(world.RaycastAll(ray, 7.9f).size(), 1u);
    EXPECT_EQ(world.RaycastAll(ray, 8.1f).size(), 2u);
    // A distance of 0 finds nothing.
    EXPECT_FALSE(world.Raycast(ray, hit, 0.0f));
}

TEST_P(PhysicsWorldBackend, DirectionNeedNotBeUnitAndZeroDirectionHitsNothing) {
    PhysicsWorld world;
    world.AddBox(Translate({0, 0, 5.5f}), {0, 0, 0}, {1, 1, 1}, 1);
    world.Commit();
    PhysicsHit hit;
    // Distance and limit are in world units, not in multiples of the direction: counted in steps
    // of length 3, the face would be at 1.67 instead of 5.
    ASSERT_TRUE(world.Raycast({{0, 0, 0}, {0, 0, 3}}, hit, 5.1f));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    // A direction without length cannot be normalised, so the query has to report a plain miss.
    EXPECT_FALSE(world.Raycast({{0, 0, 0}, {0, 0, 0}}, hit));
}

TEST_P(PhysicsWorldBackend, TextureCoordinateIsInterpolatedOnATexturedQuad) {
    // The quad's uv is (x + 0.5, y + 0.5) in its own space; placed turned 90 degrees about
    // y and scaled by 2, it faces -x at x = 3.
    PhysicsWorld world;
    world.AddMesh(Trs({3, 0, 0}, {0, 90, 0}, {2, 2, 2}), Mesh::Quad(), 5);
    world.Commit();
    struct Case {
        Vec3 origin;
        Vec2 uv;
    };
    // World z = -2 * local x, world y = 2 * local y.
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f}},
        {{0, -0.5f, -0.5f}, {0.75f, 0.25f}},
        {{0, 0.9f, 0.3f}, {0.35f, 0.95f}},
    };
    for (const Case& c : cases) {
        PhysicsHit hit;
        ASSERT_TRUE(world.Raycast({c.origin, {1, 0, 0}}, hit));
        // For the second ray, z = -0.5 gives local x 0.25 and u 0.75, and y = -0.5 gives local y
        // -0.25 and v 0.25.
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4f);
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4f);
        // Either of the quad's two triangles may answer, depending on where the ray lands.
        EXPECT_LT(hit.triangleIndex, 2u);
        ExpectNear(hit.normal, {-1, 0, 0});
        ExpectNear(hit.point, {3, c.origin.y, c.origin.z});
    }
}

TEST_P(PhysicsWorldBackend, OverlapSphereFindsTheCubeAndAllTwentySixNeighboursOnly) {
    // A 5x5x5 grid of cubes of edge s (unit boxes scaled by s); a sphere of radius s around
    // the middle cube reaches the face, edge and corner neighbours but not the next ring.
    const float s = 0.04f;
    PhysicsWorld world;
    std::vector<std::uint64_t> expected;
    std::uint64_t id = 0;
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            // `id` advances for every cell, also for those outside the inner 3 x 3 x 3 block, so
            // it matches the order of adding.
            for (int z = -2; z <= 2; ++z, ++id) {
                const Vec3 p = Vec3{float(x), float(y), float(z)} * s + Vec3{1, 2, 3};
                world.AddBox(Trs(p, {0, 0, 0}, Vec3{s}), {0, 0, 0}, {1, 1, 1}, id);
                // A corner neighbour's nearest point is 0.87 s away (half of s times the root of
                // 3), within the radius; the next ring starts at 1.5 s.
                if (std::abs(x) <= 1 && std::abs(y) <= 1 && std::abs(z) <= 1) {
                    expected.push_back(id);
                }
            }
        }
    }
    world.Commit();
    // The vectors are compared element by element, so the ids must also come back in ascending
    // order, without duplicates.
    EXPECT_EQ(world.OverlapSphere({1, 2, 3}, s), expected);
}

TEST_P(PhysicsWorldBackend, OverlapSphereTestsTurnedBoxesExactlyAndMeshesByBounds) {
    PhysicsWorld world;
    // A thin plate turned 45 degrees about z: its world bounds reach (0.7, 0.7) but the
    // plate itself passes nowhere near that corner.
    world.AddBox(Trs({0, 0, 0}, {0, 0, 45}, {1, 1, 1}), {0, 0, 0}, {2, 0.1f, 0.1f}, 1);
    world.AddMesh(Translate({5, 0, 0}), Mesh::Cube(), 2);
    world.Commit();
    // (0.6, -0.6) lies inside the plate's world bounds but about 0.8 from the plate, so a test by
    // bounds alone would wrongly report it.
    EXPECT_TRUE(world.OverlapSphere({0.6f, -0.6f, 0}, 0.1f).empty());
    // This point is on the plate's axis, 0.85 from the middle and so short of its end at 1.
    EXPECT_EQ(world.OverlapSphere({0.6f, 0.6f, 0}, 0.1f), (std::vector<std::uint64_t>{1}));
    // The cube's top is at y = 0.5: the gap here is 0.2, within the radius of 0.25, while from y =
    // 0.8 it is 0.3.
    EXPECT_EQ(world.OverlapSphere({5, 0.7f, 0}, 0.25f), (std::vector<std::uint64_t>{2}));
    EXPECT_TRUE(world.OverlapSphere({5, 0.8f, 0}, 0.25f).empty());
    // The sphere lies wholly inside the cube and touches no triangle, but the bounds still count.
    EXPECT_EQ(world.OverlapSphere({5, 0, 0}, 0.1f), (std::vector<std::uint64_t>{2}));
}

TEST_P(PhysicsWorldBackend, ClearAndRecommitReplacesEverything) {
    PhysicsWorld world;
    world.AddMesh(Translate({0, 0, 2}), Mesh::Quad(), 1);
    world.Commit();
    world.Clear();
    // Farther away than the removed quad at z = 2, so a quad left over would be hit first and
    // report id 1.
    world.AddBox(Translate({0, 0, 3}), {0, 0, 0}, {1, 1, 1}, 2);
    world.Commit();
    PhysicsHit hit;
    ASSERT_TRUE(world.Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.userId, 2u);
    EXPECT_EQ(world.ColliderCount(), 1u);
}

TEST_P(PhysicsWorldBackend, ParallelQueriesAgreeWithSerialOnes) {
    PhysicsWorld world;
    std::uint64_t id = 0;
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            world.AddBox(Translate({float(x), float(y), 5}), {0, 0, 0}, Vec3{0.8f}, id++);
        }
    }
    // After the loops `id` is 100, the first number no box uses. The quad covers x and y from 2.5
    // to 6.5 in front of the boxes, so some rays meet it and others go past it to the grid.
    world.AddMesh(Trs({4.5f, 4.5f, 3}, {0, 0, 0}, {4, 4, 1}), Mesh::Quad(), id);
    world.Commit();
    // The last two digits of `i` choose the ray, so the 400 rays are 100 different ones, each cast
    // four times.
    auto rayFor = [](int i) {
        return Ray{{float(i % 10) * 0.97f, float(i / 10 % 10) * 1.03f, 0}, {0, 0, 1}};
    };
    constexpr int kRays = 400;
    // ~0 stands for a miss; no collider has that id.
    std::vector<std::uint64_t> serial(kRays, ~0ull);
    for (int i = 0; i < kRays; ++i) {
        PhysicsHit hit;
        if (world.Raycast(rayFor(i), hit)) {
            serial[static_cast<std::size_t>(i)] = hit.userId;
        }
    }
    std::vector<std::uint64_t> parallel(kRays, ~0ull);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Each thread takes every fourth index starting at its own `t`, so no two threads
            // write the same slot and the results need no lock.
            for (int i = t; i < kRays; i += 4) {
                PhysicsHit hit;
                if (world.Raycast(rayFor(i), hit)) {
                    parallel[static_cast<std::size_t>(i)] = hit.userId;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(parallel, serial);
    // These two checks keep the comparison from passing on a scene where the mesh is not met or
    // nothing is hit.
    EXPECT_NE(std::count(serial.begin(), serial.end(), id), 0);
    EXPECT_NE(std::count(serial.begin(), serial.end(), ~0ull), kRays);
}

TEST_P(PhysicsWorldBackend, SwitchedOffEntriesAreSkippedByEveryQueryUntilSwitchedOn) {
    PhysicsWorld world;
    const std::size_t mesh = world.AddMesh(Translate({0, 0, 2}), Mesh::Quad(), 1);
    const std::size_t box = world.AddBox(Translate({0, 0, 4}), {0, 0, 0}, {1, 1, 1}, 2);
    world.AddBox(Translate({0, 0, 6}), {0, 0, 0}, {1, 1, 1}, 3);
    // A null mesh is refused and gets no entry; its id 4 does not show up in the results below.
    EXPECT_EQ(world.AddMesh(Mat4(1.0f), nullptr, 4), kNoEntry);
    world.Commit();
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    auto ids = [](const std::vector<PhysicsHit>& hits) {
        std::vector<std::uint64_t> out;
        for (const PhysicsHit& h : hits) {
            out.push_back(h.userId);
        }
        return out;
    };

    // No Commit follows the switching in this test: the queries must respect it at once.
    world.SetEntryEnabled(mesh, false);
    world.SetEntryEnabled(box, false);
    PhysicsHit hit;
    ASSERT_TRUE(world.Raycast(ray, hit));
    EXPECT_EQ(hit.userId, 3u);
    EXPECT_EQ(ids(world.RaycastAll(ray)), (std::vector<std::uint64_t>{3}));
    // The spheres sit on the switched-off quad and box, which would otherwise be found.
    EXPECT_TRUE(world.OverlapSphere({0, 0, 2}, 0.1f).empty());
    EXPECT_TRUE(world.OverlapSphere({0, 0, 4}, 0.1f).empty());

    world.SetEntryEnabled(mesh, true);
    world.SetEntryEnabled(box, true);
    EXPECT_EQ(ids(world.RaycastAll(ray)), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(world.OverlapSphere({0, 0, 2}, 0.1f), (std::vector<std::uint64_t>{1}));
}

TEST_P(PhysicsWorldBackend, BrokenTrianglesAreNeverHitAndKeepTheOthersNumbered) {
    auto mesh = std::make_shared<Mesh>(*Mesh::Quad());
    // Triangle 0 points past the vertices; triangle 1 is the quad's other half.
    mesh->indices[0] = 99;
    PhysicsWorld world;
    world.AddMesh(Mat4(1.0f), mesh, 1);
    auto noVertices = std::make_shared<Mesh>();
    // Indices without a single vertex leave no triangle to keep, so the mesh is refused like a
    // null one.
    noVertices->indices = {0, 1, 2};
    EXPECT_EQ(world.AddMesh(Mat4(1.0f), noVertices, 2), kNoEntry);
    world.Commit();

    int hitsOnSecond = 0;
    // Casts 10 x 10 rays at x and y from -0.45 to 0.45, spread over the whole quad.
    for (float x = -0.45f; x < 0.5f; x += 0.1f) {
        for (float y = -0.45f; y < 0.5f; y += 0.1f) {
            PhysicsHit hit;
            if (world.Raycast({{x, y, -1}, {0, 0, 1}}, hit)) {
                // The remaining triangle keeps its number 1; dropping the broken one from the list
                // would make it 0.
                EXPECT_EQ(hit.triangleIndex, 1u);
                ++hitsOnSecond;
            }
        }
    }
    EXPECT_GT(hitsOnSecond, 0);
    // If all 100 rays hit, the broken half would be answering too.
    EXPECT_LT(hitsOnSecond, 100);
}

// Both backends on one crowd of turned, scaled and overlapping boxes and two meshes: every
// query must give the same colliders at the same distances.
TEST(PhysicsWorldBackends, AgreeOnRandomScenes) {
    if (!PhysicsWorld::Available(PhysicsBackendKind::Embree)) {
        GTEST_SKIP() << "this build has only one backend";
    }
    // A fixed seed makes a failure repeatable with the same build.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Inside braces the three calls run from left to right, so x, y and z take their numbers in a
    // fixed order.
    auto randomVec = [&](float scale) { return Vec3{unit(rng), unit(rng), unit(rng)} * scale; };
    PhysicsWorld embree(PhysicsBackendKind::Embree);
    PhysicsWorld boxes(PhysicsBackendKind::Boxes);
    for (std::uint64_t id = 0; id < 600; ++id) {
        // The scale lies between 0.2 and 0.7 on each axis, so no box is flat. The placement is
        // worked out once and given to both worlds.
        const Mat4 placement =
            Trs(randomVec(4.0f), randomVec(180.0f), Vec3{0.2f} + glm::abs(randomVec(0.5f)));
        const Vec3 center = randomVec(0.3f);
        for (PhysicsWorld* world : {&embree, &boxes}) {
            world->AddBox(placement, center, {1, 1, 1}, id);
        }
    }
    for (PhysicsWorld* world : {&embree, &boxes}) {
        // Ids from 1000 up mark the meshes. The boxes were added first, so for them id and entry
        // index are the same number, 0 to 599.
        world->AddMesh(Trs({0, 5, 0}, {30, 0, 0}, {3, 3, 3}), Mesh::Cube(), 1000);
        world->AddMesh(Trs({5, 0, 0}, {0, 60, 0}, {-2, 2, 2}), TwoQuadsFacingBack(), 1001);
        // Switched off before Commit, so this order is covered as well.
        world->SetEntryEnabled(17, false);
        world->Commit();
    }
    for (int i = 0; i < 500; ++i) {
        // The direction is left at its random length, so both backends have to normalise it.
        const Ray ray{randomVec(8.0f), randomVec(1.0f)};
        SCOPED_TRACE(i);
        PhysicsHit a;
        PhysicsHit b;
        const bool hitA = embree.Raycast(ray, a, 20.0f);
        // Stops the test here because hits can only be compared when both worlds have one.
        ASSERT_EQ(hitA, boxes.Raycast(ray, b, 20.0f));
        if (hitA) {
            EXPECT_EQ(a.userId, b.userId);
            EXPECT_NEAR(a.distance, b.distance, 1e-4f);
            ExpectNear(b.normal, a.normal);
            ExpectNear(b.point, a.point);
        }
        const auto allA = embree.RaycastAll(ray, 20.0f);
        const auto allB = boxes.RaycastAll(ray, 20.0f);
        ASSERT_EQ(allA.size(), allB.size());
        // Compares distances and not ids, since two colliders at almost the same distance may come
        // in either order.
        for (std::size_t k = 0; k < allA.size(); ++k) {
            EXPECT_NEAR(allA[k].distance, allB[k].distance, 1e-4f);
        }
        // Whether a box is met clearly first is what each backend's RaycastAll shows, for
        // the box RaycastAll meets first and for another it meets, with and without a margin.
        for (const auto& [world, all] : {std::pair{&embree, &allA}, std::pair{&boxes, &allB}}) {
            // The check below passes a user id as entry index, which is right only for the boxes.
            if (all->empty() || all->front().userId >= 600) {
                continue;  // the first hit is a mesh
            }
            for (const float margin : {0.0f, 0.05f, 0.5f}) {
                // A single hit has no rival; otherwise the second hit must be farther than the
                // first by more than the margin.
                const bool clear = all->size() == 1 || (*all)[1].distance - (*all)[0].distance > margin;
                EXPECT_EQ(world->RaycastClearlyFirst(ray, all->front().userId, margin, 20.0f), clear);
                if (all->size() > 1 && (*all)[1].userId < 600) {
                    // Something nearer is on the ray, so the second collider is not first,
                    // whatever the margin.
                    EXPECT_FALSE(world->RaycastClearlyFirst(ray, (*all)[1].userId, margin, 20.0f));
                }
            }
        }
        const Vec3 center = randomVec(5.0f);
        // Requires the same ids in the same order from both backends.
        EXPECT_EQ(embree.OverlapSphere(center, 0.7f), boxes.OverlapSphere(center, 0.7f));
    }
}
