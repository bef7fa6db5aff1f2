#include "voxelizer/PackedCellGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "voxelizer/CellGrid.h"

namespace Kelvane {
namespace {

using engine::Vec3;

std::array<int, 3> CellOf(const CellAxes& axes, Vec3 p) {
    return {axes.CellOf(p, 0), axes.CellOf(p, 1), axes.CellOf(p, 2)};
}

// A packed grid over the same cells as a CellGrid visits the same points for any box, each
// once, including points beyond the grid and one that is not a number; within a cell the
// points keep the order they were given in.
TEST(PackedCellGrid, VisitsWhatACellGridOverTheSameCellsVisitsInRunsKeepingOrderWithinACell) {
    std::vector<Vec3> points;
    for (int i = 0; i < 3000; ++i) {
        // A spread over several bricks each way, some points far outside the grid's box.
        const float t = static_cast<float>(i);
        points.push_back({std::fmod(t * 0.137f, 4.6f) - 0.3f, std::fmod(t * 0.291f, 2.4f) - 0.2f,
                          std::fmod(t * 0.533f, 3.0f) - 0.5f});
    }
    points.push_back({-1e9f, 0.5f, 0.5f});
    points.push_back({std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.5f});
    const Vec3 lo{0, 0, 0};
    const Vec3 hi{4, 2, 2.5f};
    const float cell = 0.1f;
    CellGrid cells(lo, hi, cell);
    for (std::size_t i = 0; i < points.size(); ++i) {
        cells.Add(static_cast<int>(i), points[i]);
    }
    const PackedCellGrid packed(lo, hi, cell, points);
    const CellAxes axes(lo, hi, cell);
    const std::vector<std::pair<Vec3, Vec3>> boxes = {
        {{0.2f, 0.2f, 0.2f}, {0.35f, 0.3f, 0.5f}},     // inside, a few cells
        {{0.75f, 0.4f, 0.1f}, {1.05f, 0.6f, 0.4f}},    // rows across a brick's end along x
        {{-0.4f, -0.4f, -0.6f}, {0.05f, 0.1f, 0.0f}},  // reaching beyond the low corner
        {{3.7f, 1.7f, 2.2f}, {4.4f, 2.3f, 2.6f}},      // beyond the high corner
        {{-2e9f, 0.4f, 0.4f}, {-1e8f, 0.6f, 0.6f}},    // far away
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},      // one point
        {{-1.0f, -1.0f, -1.0f}, {5.0f, 3.0f, 3.0f}},   // everything
    };
    for (const auto& [from, to] : boxes) {
        std::multiset<int> expected;
        cells.ForEachIn(from, to, [&](int id, Vec3) { expected.insert(id); });
        std::multiset<int> visited;
        packed.ForEachRunIn(
            from, to, [&](const PackedCellGrid::Point* first, const PackedCellGrid::Point* end) {
                ASSERT_LT(first, end) << "an empty run";
                for (const PackedCellGrid::Point* p = first; p != end; ++p) {
                    visited.insert(p->id);
                    const Vec3& given = points[static_cast<std::size_t>(p->id)];
                    if (!std::isnan(given.x)) {
                        EXPECT_EQ(p->position, given) << p->id;
                    }
                    // Points of one cell keep the order they were given in.
                    if (p + 1 != end &&
                        CellOf(axes, given) == CellOf(axes, points[static_cast<std::size_t>(p[1].id)])) {
                        EXPECT_LT(p->id, p[1].id);
                    }
                }
            });
        EXPECT_EQ(visited, expected) << from.x << " " << from.y << " " << from.z;
    }
}

TEST(PackedCellGrid, NoPointsGivesNoRuns) {
    const PackedCellGrid packed({0, 0, 0}, {1, 1, 1}, 0.25f, {});
    int runs = 0;
    packed.ForEachRunIn({-1, -1, -1}, {2, 2, 2},
                        [&](const PackedCellGrid::Point*, const PackedCellGrid::Point*) { ++runs; });
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace Kelvane
