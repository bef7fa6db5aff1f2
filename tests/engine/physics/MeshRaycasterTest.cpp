#include "engine/physics/MeshRaycaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using namespace engine;

namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();

// The unit cube mesh (edge 1, centred on the origin, faces outward): a ray from outside meets
// the near face's front; from inside every face is seen from behind.
TEST(MeshRaycaster, FrontFacesStopRaysAndBackFacesLetThemThrough) {
    const MeshRaycaster rays(*Mesh::Cube());
    struct Case {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        float length;
        bool hits;
        float distance;
    };
    const Case cases[] = {
        {"from outside, +z", {0, 0, -3}, {0, 0, 1}, kFar, true, 2.5f},
        {"from outside, -x", {4, 0.2f, 0.1f}, {-1, 0, 0}, kFar, true, 3.5f},
        {"too short to reach", {0, 0, -3}, {0, 0, 1}, 2.0f, false, 0.0f},
        {"from inside: only back faces", {0, 0, 0}, {0, 1, 0}, kFar, false, 0.0f},
        {"passing beside", {2, 0, -3}, {0, 0, 1}, kFar, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRaycaster::Hit hit;
        EXPECT_EQ(rays.Nearest(c.origin, c.direction, c.length, hit), c.hits);
        EXPECT_EQ(rays.Any(c.origin, c.direction, c.length), c.hits);
        if (c.hits) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
            EXPECT_LT(hit.triangle, Mesh::Cube()->TriangleCount());
        }
    }
}

// Rays cast together give each ray's own answer: a row of parallel rays across the cube,
// some passing beside it, some starting inside it (back faces only), every one compared with
// the same ray cast alone, hit for hit, for the nearest hit and for any hit (also on rays too
// short to reach the cube, and on rays ending exactly on its near face, where the tracer's
// 16-ray packets and its single rays do not always agree).
TEST(MeshRaycaster, RaysCastTogetherFindWhatEachFindsAlone) {
    const MeshRaycaster rays(*Mesh::Cube());
    for (const Vec3 direction : {Vec3{0, 0, 1}, Vec3{-1, 0, 0}, Vec3{0, -1, 0}}) {
        std::vector<Vec3> origins;
        for (int i = -7; i <= 7; ++i) {
            const float across = 0.11f * static_cast<float>(i);
            const Vec3 side = direction.z != 0 ? Vec3{across, 0.3f, 0} : Vec3{0, across, across * 0.5f};
            origins.push_back(side - direction * 3.0f);
            origins.push_back(side * 0.5f);  // inside the cube
        }
        std::vector<MeshRaycaster::Hit> hits(origins.size());
        std::vector<std::uint8_t> found(origins.size(), 7);
        rays.NearestMany(origins.data(), origins.size(), direction, kFar, hits.data(), found.data());
        int hitCount = 0;
        for (std::size_t i = 0; i < origins.size(); ++i) {
            MeshRaycaster::Hit alone;
            const bool hit = rays.Nearest(origins[i], direction, kFar, alone);
            ASSERT_EQ(found[i], hit ? 1 : 0) << i;
            if (hit) {
                ++hitCount;
                EXPECT_EQ(hits[i].distance, alone.distance);
                EXPECT_EQ(hits[i].triangle, alone.triangle);
                EXPECT_EQ(hits[i].barycentric, alone.barycentric);
            }
        }
        EXPECT_GT(hitCount, 5);
        EXPECT_LE(hitCount, static_cast<int>(origins.size()) / 2) << "rays from inside miss";
        for (const float length : {kFar, 1.0f, 2.5f}) {
            std::vector<std::uint8_t> any(origins.size(), 7);
            rays.AnyMany(origins.data(), origins.size(), direction, length, any.data());
            for (std::size_t i = 0; i < origins.size(); ++i) {
                ASSERT_EQ(any[i], rays.Any(origins[i], direction, length) ? 1 : 0) << i << " of " << length;
            }
        }
    }
}

}  // namespace
