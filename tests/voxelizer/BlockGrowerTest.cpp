#include "voxelizer/BlockGrower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Kelvane {
namespace {

using engine::Vec3;

// Whether a box of edge `size` at `box` overlaps the sphere of radius `size` around
// `centre`, summed axis by axis as a plain loop does.
bool Touches(Vec3 centre, Vec3 box, float size) {
    float d2 = 0;
    for (int a = 0; a < 3; ++a) {
        const float d = std::max(0.0f, std::abs(centre[a] - box[a]) - size / 2);
        d2 += d * d;
    }
    return d2 <= size * size;
}

// Off-grid cubes in no spatial order, so that blocks open apart and merge, with pairs that
// meet exactly at the reach (a face 1.5 edges away, an edge at 1 + 0.5 each way) beside
// pairs just out of it. Coordinates are eighths of an edge: every distance is exact.
std::vector<Vec3> Cloud(float size) {
    std::vector<Vec3> cubes;
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) % static_cast<std::uint32_t>(range)) / 8.0f;
    };
    for (int i = 0; i < 700; ++i) {
        cubes.push_back(Vec3{next(8 * 40) - 2.0f, next(8 * 20), next(8 * 15) - 3.0f});
    }
    const std::vector<Vec3> edges = {{50, 0, 0},  {51.5f, 0, 0},      {50, 3, 0}, {51.5f, 3.5f, 0},
                                     {50, 6, 0},  {51.5f, 6.625f, 0}, {50, 9, 0}, {51.5f, 10.5f, 1.5f},
                                     {50, 12, 0}, {51.625f, 12, 0}};
    cubes.insert(cubes.end(), edges.begin(), edges.end());
    for (Vec3& c : cubes) {
        c *= size;
    }
    return cubes;
}

// The blocks grown through the cubes' own neighbourhood are those grown through a test of
// every pair: the same blocks, names, joining order and block of each cube, and the same
// running number after them.
TEST(BlockGrower, GroupBlocksAreThoseEveryPairsTestGives) {
    for (const float size : {1.0f, 0.25f, 4.0f}) {
        const std::vector<Vec3> positions = Cloud(size);
        AssetGroup group;
        for (const Vec3& p : positions) {
            AssetCube c;
            c.position = p;
            group.cubes.push_back(c);
        }
        auto everyPair = [&](int cube, std::vector<int>& out) {
            out.clear();
            for (std::size_t j = 0; j < positions.size(); ++j) {
                if (Touches(positions[static_cast<std::size_t>(cube)], positions[j], size)) {
                    out.push_back(static_cast<int>(j));
                }
            }
        };
        int expectedCount = 3;
        std::vector<int> blockOf;
        const std::vector<AssetBlock> expected =
            BlockGrower::Grow(positions.size(), everyPair, expectedCount, blockOf);
        ASSERT_GT(expected.size(), 5u) << "the cloud should fall into several blocks";

        int count = 3;
        BlockGrower::Grow(group, size, count);
        EXPECT_EQ(count, expectedCount) << size;
        ASSERT_EQ(group.blocks.size(), expected.size()) << size;
        for (std::size_t b = 0; b < expected.size(); ++b) {
            EXPECT_EQ(group.blocks[b].name, expected[b].name) << size << " block " << b;
            EXPECT_EQ(group.blocks[b].cubeInBlock, expected[b].cubeInBlock) << size << " block " << b;
        }
        for (std::size_t c = 0; c < positions.size(); ++c) {
            EXPECT_EQ(group.cubes[c].block, blockOf[c]) << size << " cube " << c;
        }
    }
}

}  // namespace
}  // namespace Kelvane
