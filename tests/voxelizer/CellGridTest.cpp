#include "voxelizer/CellGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace Kelvane {
namespace {

using engine::Vec3;

// Every point whose cell the query box touches is visited, once; so every point inside the
// box is among them, including points beyond the grid's own box, which share its border cells.
TEST(CellGrid, QueriesFindEveryPointInTheirBoxIncludingPointsBeyondTheGrid) {
    CellGrid grid({0, 0, 0}, {1, 1, 1}, 0.1f);
    std::vector<Vec3> points;
    for (int i = 0; i < 400; ++i) {
        // A spread of points, some far outside the grid on every side.
        const float t = static_cast<float>(i);
        points.push_back({std::fmod(t * 0.137f, 1.6f) - 0.3f, std::fmod(t * 0.291f, 1.4f) - 0.2f,
                          std::fmod(t * 0.533f, 2.0f) - 0.5f});
    }
    points.push_back({-1e9f, 0.5f, 0.5f});
    points.push_back({std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.5f});
    for (std::size_t i = 0; i < points.size(); ++i) {
        grid.Add(static_cast<int>(i), points[i]);
    }
    const std::vector<std::pair<Vec3, Vec3>> boxes = {
        {{0.2f, 0.2f, 0.2f}, {0.35f, 0.3f, 0.5f}},     // inside
        {{-0.4f, -0.4f, -0.6f}, {0.05f, 0.1f, 0.0f}},  // reaching beyond the low corner
        {{0.9f, 0.0f, 0.9f}, {1.4f, 1.3f, 1.6f}},      // beyond the high corner
        {{-2e9f, 0.4f, 0.4f}, {-1e8f, 0.6f, 0.6f}},    // far away
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},      // one point
    };
    for (const auto& [lo, hi] : boxes) {
        std::multiset<int> visited;
        grid.ForEachIn(lo, hi, [&](int id, Vec3 p) {
            visited.insert(id);
            if (!std::isnan(p.x)) {
                EXPECT_EQ(p, points[static_cast<std::size_t>(id)]) << id;
            }
        });
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {  // the NaN point is in no box
            const Vec3& p = points[i];
            const bool inBox =
                p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
            if (inBox) {
                EXPECT_EQ(visited.count(static_cast<int>(i)), 1u) << i;
            }
        }
        for (int id : visited) {
            EXPECT_EQ(visited.count(id), 1u) << "visited twice: " << id;
        }
    }
}

}  // namespace
}  // namespace Kelvane
