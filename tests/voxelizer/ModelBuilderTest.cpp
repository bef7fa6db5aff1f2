/*
 * Feeds small hand-placed sets of cubes to ModelBuilder::Build and checks how they are sorted into
 * colour groups, ordered within a group and joined into blocks. Cube() and Model() make the
 * sampler's output directly, so positions, colours and handover order are exact. That order
 * matters: it decides cube indices, block names and the order of merged lists. Several results
 * also go through ModelChecker::Check, which must find no problem in what the builder makes.
 */
#include "voxelizer/ModelBuilder.h"

#include <gtest/gtest.h>

#include "voxelizer/ModelChecker.h"

namespace Kelvane {
namespace {

using engine::Vec3;

SampledCube Cube(Vec3 position, Rgba8 color, bool bottom = false) {
    // A bottom cube shows its underside (-y) and others show -z. The one side is passed both as
    // the single vector and as the only entry of the list.
    const Vec3 face = bottom ? Vec3(0, -1, 0) : Vec3(0, 0, -1);
    return {position, color, face, {face}, bottom};
}

SampledModel Model(std::vector<SampledCube> cubes) {
    SampledModel m;
    // The bounds are fixed and not worked out from the cubes, some of which lie outside them in
    // the tests below. With a cube size of 1, cubes whose coordinates differ by at most 1 on each
    // axis are neighbours.
    m.cubeSize = 1.0f;
    m.min = Vec3{-10.0f};
    m.max = Vec3{10.0f};
    m.sizeX = 20.0f;
    m.sizeZ = 20.0f;
    m.cubes = std::move(cubes);
    return m;
}

TEST(ModelBuilder, EqualColoursShareAGroupAndOneStepOpensTheNext) {
    // The second and fourth cubes differ from `a` by a single step in one channel, which must be
    // enough for a group of their own.
    const Rgba8 a{10, 20, 30, 255};
    const ModelAsset m = ModelBuilder::Build(Model({Cube({0, 0, 0}, a), Cube({5, 0, 0}, {10, 20, 31, 255}),
                                                    Cube({0, 5, 0}, a), Cube({0, 0, 5}, {11, 20, 30, 255})}),
                                             BuildSettings{});
    ASSERT_EQ(m.groups.size(), 3u);
    const char* names[] = {"color", "color1", "color2"};
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(m.groups[static_cast<std::size_t>(g)].name, names[g]);
        EXPECT_EQ(m.groups[static_cast<std::size_t>(g)].colorIndex, g);
        EXPECT_EQ(m.groups[static_cast<std::size_t>(g)].numberMaterial, g);
    }
    EXPECT_EQ(m.groups[0].cubes.size(), 2u);
    EXPECT_EQ(m.groups[0].originalColor, a.ToColor());
    EXPECT_TRUE(ModelChecker::Check(m).empty());
}

TEST(ModelBuilder, BottomCubesComeFirstInTheirGroupAndTheirPairsPointAtThem) {
    const Rgba8 a{1, 2, 3, 255};
    const Rgba8 b{4, 5, 6, 255};
    const ModelAsset m =
        ModelBuilder::Build(Model({Cube({0, 0, 0}, a), Cube({3, 0, 0}, b), Cube({6, 0, 0}, a, true),
                                   Cube({9, 0, 0}, a), Cube({0, 3, 0}, a, true)}),
                            BuildSettings{});
    ASSERT_EQ(m.groups.size(), 2u);
    const AssetGroup& g = m.groups[0];
    ASSERT_EQ(g.cubes.size(), 4u);
    EXPECT_EQ(g.cubes[0].position, Vec3(6, 0, 0));
    EXPECT_EQ(g.cubes[1].position, Vec3(0, 3, 0));
    EXPECT_EQ(g.cubes[2].position, Vec3(0, 0, 0));
    // Each pair is a group index and a cube index. Group 1 has no bottom cube and so adds no pair.
    EXPECT_EQ(m.coloredBotCubeIndex, (std::vector<CubeAddress>{{0, 0}, {0, 1}}));
    // listCubeRemains keeps the order the cubes were handed over in.
    EXPECT_EQ(g.listCubeRemains, (std::vector<int>{2, 0, 3, 1}));
}

TEST(ModelBuilder, BlocksAreSameColourRegionsTouchingEvenAtCorners) {
    const Rgba8 a{1, 2, 3, 255};
    const Rgba8 b{9, 9, 9, 255};
    const ModelAsset m = ModelBuilder::Build(
        Model({Cube({0, 0, 0}, a), Cube({1, 1, 1}, a), Cube({2, 1, 1}, b), Cube({10, 0, 0}, a),
               Cube({14, 0, 0}, a), Cube({12, 0, 0}, a), Cube({11, 0, 0}, a), Cube({13, 0, 0}, a)}),
        BuildSettings{});
    ASSERT_EQ(m.groups.size(), 2u);
    // Cube numbers from here on are indices within this group, so the cube of colour `b` is not
    // counted.
    const AssetGroup& g = m.groups[0];
    // Cubes 0 and 1 meet at a corner: one block. Cubes 2 (x = 10) and 3 (x = 14) open blocks
    // with their neighbours 5 and 6; cube 4 (x = 12) touches both, so block3 is merged into
    // block2 and the running number drops back: the other colour's block is "block3" again.
    ASSERT_EQ(g.blocks.size(), 2u);
    EXPECT_EQ(g.blocks[0].name, "block1");
    EXPECT_EQ(g.blocks[0].cubeInBlock, (std::vector<int>{0, 1}));
    EXPECT_EQ(g.blocks[1].name, "block2");
    // Block2's own cubes 2 and 5 come first, then 3 and 6 from block3, and last cube 4, which
    // joined the two.
    EXPECT_EQ(g.blocks[1].cubeInBlock, (std::vector<int>{2, 5, 3, 6, 4}));
    ASSERT_EQ(m.groups[1].blocks.size(), 1u);
    EXPECT_EQ(m.groups[1].blocks[0].name, "block3");
    EXPECT_TRUE(ModelChecker::Check(m).empty());
}

TEST(ModelBuilder, ABlockMergedIntoAMergedBlockKeepsEveryCubeInJoiningOrder) {
    // Cubes at x = 0, 4 and 8 open blocks 1 to 3 with their neighbours at 1, 3 and 5, and 7.
    // The cube at 6 meets blocks 2 and 3: block3 goes into block2. The cube at 2 meets blocks
    // 1 and 2: block2, holding block3's cubes, goes into block1. One block is left, each
    // merged list appended in its order.
    const Rgba8 a{1, 2, 3, 255};
    const ModelAsset m =
        ModelBuilder::Build(Model({Cube({0, 0, 0}, a), Cube({4, 0, 0}, a), Cube({8, 0, 0}, a),
                                   Cube({1, 0, 0}, a), Cube({3, 0, 0}, a), Cube({5, 0, 0}, a),
                                   Cube({7, 0, 0}, a), Cube({6, 0, 0}, a), Cube({2, 0, 0}, a)}),
                            BuildSettings{});
    const AssetGroup& g = m.groups[0];
    ASSERT_EQ(g.blocks.size(), 1u);
    EXPECT_EQ(g.blocks[0].name, "block1");
    // Before the merges the lists are {0, 3}, {1, 4, 5} and {2, 6}. Cube 7 (x = 6) turns the
    // second into {1, 4, 5, 2, 6, 7}; cube 8 (x = 2) appends that to the first and then itself.
    EXPECT_EQ(g.blocks[0].cubeInBlock, (std::vector<int>{0, 3, 1, 4, 5, 2, 6, 7, 8}));
    // The cubes' own block numbers must follow both merges, including those that began in block3
    // and moved twice.
    for (const AssetCube& c : g.cubes) {
        EXPECT_EQ(c.block, 0);
    }
    EXPECT_TRUE(ModelChecker::Check(m).empty());
}

TEST(ModelBuilder, GroundQuadCoversTheFootprintAndAHalfMore) {
    const ModelAsset m = ModelBuilder::Build(Model({Cube({0, 0, 0}, {1, 1, 1, 255})}), BuildSettings{});
    // The size follows the 20 by 20 footprint set in Model(), not the single cube: 24 is 4 more
    // than 20.
    EXPECT_FLOAT_EQ(m.ground.scale.x, 24.0f);
    EXPECT_FLOAT_EQ(m.ground.scale.y, 24.0f);
}

TEST(ModelBuilder, MoreColoursThanNumberMaterialsAreMergedClosestFirst) {
    // Makes 20 reds and 20 blues, neighbours in each row one step apart. Cubes stand 2 apart and
    // the rows 4 apart, so none touch.
    std::vector<SampledCube> cubes;
    for (int i = 0; i < 20; ++i) {
        cubes.push_back(
            Cube({static_cast<float>(2 * i), 0, 0}, {static_cast<std::uint8_t>(200 + i), 10, 10, 255}));
        cubes.push_back(
            Cube({static_cast<float>(2 * i), 4, 0}, {10, 10, static_cast<std::uint8_t>(200 + i), 255}));
    }
    struct Case {
        int materials;
        int maxColors;
        std::size_t groups;
    };
    // The tighter limit wins, and a maxColors of 0 sets none: 8 materials give 8 groups, 2 colours
    // beat 32 materials, and 64 materials leave all 40 colours alone.
    for (const Case& c : {Case{8, 0, 8}, Case{32, 2, 2}, Case{64, 0, 40}}) {
        BuildSettings s;
        s.numberMaterials = c.materials;
        s.maxColors = c.maxColors;
        BuildReport report;
        const ModelAsset m = ModelBuilder::Build(Model(cubes), s, &report);
        EXPECT_EQ(m.groups.size(), c.groups) << c.materials << " " << c.maxColors;
        // Counts the colours before merging, so it is 40 whatever the limits are.
        EXPECT_EQ(report.sampledColors, 40u);
        EXPECT_TRUE(ModelChecker::Check(m).empty());
        // Reds lie at most 19 steps apart, but a red and a blue differ by at least 190 in two
        // channels. Merging the closest first therefore finishes each family before mixing them,
        // leaving 20 cubes in each group. The bound 0.7 lies below 200 / 255 = 0.78.
        if (c.groups == 2) {
            EXPECT_GT(m.groups[0].originalColor.r, 0.7f);  // the reds
            EXPECT_GT(m.groups[1].originalColor.b, 0.7f);  // the blues
            EXPECT_EQ(m.groups[0].cubes.size(), 20u);
        }
    }
}

}  // namespace
}  // namespace Kelvane
