#include "engine/physics/MeshRaycaster.h"

#include <gtest/gtest.h>

#include <limits>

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

}  // namespace
