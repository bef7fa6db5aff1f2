/*
 * Follows .vox data through reading, sampling, building and export. Hand-made bytes go through
 * VoxReader to test palettes, scene graphs, limits and error texts, while scenes made in memory go
 * straight to VoxelSampler, so that those tests don't depend on the reader. The last test joins
 * both halves: it exports a built model, writes and reads the bytes, and builds again. The two
 * helpers that must succeed record a failure and hand back an empty value, so the calling test
 * runs on after one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "voxelizer/ModelBuilder.h"
#include "voxelizer/VoxBytes.h"
#include "voxelizer/VoxExporter.h"
#include "voxelizer/VoxReader.h"
#include "voxelizer/VoxWriter.h"
#include "voxelizer/VoxelSampler.h"

namespace Kelvane {
namespace {

using engine::Vec3;
using namespace voxbytes;

VoxScene ReadOrFail(const Bytes& bytes) {
    std::string error;
    auto scene = VoxReader::Read(bytes, error);
    EXPECT_TRUE(scene) << error;
    return scene.value_or(VoxScene{});
}

TEST(Vox, PaletteEntryIMinusOneColoursIndexIAndTheDefaultPaletteFillsIn) {
    Bytes rgba;
    for (int i = 0; i < 256; ++i) {
        // Red carries the entry's own number, so a shifted lookup shows up as a wrong red: index 5
        // must give red 4.
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(i), 7, 8, 255});
    }
    const VoxScene custom = ReadOrFail(File(150, {Size(1, 1, 1), Xyzi({{0, 0, 0, 5}}), Chunk("RGBA", rgba)}));
    EXPECT_TRUE(custom.hasPalette);
    EXPECT_EQ(custom.palette[5], (Rgba8{4, 7, 8, 255}));
    EXPECT_EQ(custom.palette[1], (Rgba8{0, 7, 8, 255}));

    const VoxScene plain = ReadOrFail(File(150, {Size(1, 1, 1), Xyzi({{0, 0, 0, 1}})}));
    EXPECT_FALSE(plain.hasPalette);
    const std::vector<std::pair<int, Rgba8>> known{
        {1, {0xff, 0xff, 0xff, 255}},   {2, {0xff, 0xff, 0xcc, 255}},   {7, {0xff, 0xcc, 0xff, 255}},
        {215, {0x00, 0x00, 0x33, 255}}, {216, {0xee, 0x00, 0x00, 255}}, {226, {0x00, 0xee, 0x00, 255}},
        {236, {0x00, 0x00, 0xee, 255}}, {255, {0x11, 0x11, 0x11, 255}}};
    for (const auto& [index, colour] : known) {
        EXPECT_EQ(plain.palette[static_cast<std::size_t>(index)], colour) << index;
    }
}

TEST(Vox, SceneGraphIsFlattenedWithTranslationsAndRotations) {
    // Two 2x1x1 models: one moved by (10, 0, 0), one turned a quarter about z (rows
    // (0,-1,0), (1,0,0), (0,0,1): packed 1 | 0 << 2 | 1 << 4 = 17) and moved by (0, 5, 0).
    const Bytes bytes =
        File(200, {Size(2, 1, 1), Xyzi({{0, 0, 0, 1}, {1, 0, 0, 2}}), Size(2, 1, 1),
                   Xyzi({{0, 0, 0, 3}, {1, 0, 0, 4}}), Transform(0, 1, "4", "0 0 0"), Group(1, {2, 4}),
                   Transform(2, 3, "4", "10 0 0"), Shape(3, 0), Transform(4, 5, "17", "0 5 0"), Shape(5, 1)});
    const VoxScene scene = ReadOrFail(bytes);
    ASSERT_EQ(scene.voxels.size(), 4u);
    auto at = [&](std::size_t i) {
        return std::array<int, 4>{scene.voxels[i].x, scene.voxels[i].y, scene.voxels[i].z,
                                  scene.voxels[i].colorIndex};
    };
    // Centred on the node: voxel v lands at R * (v - size / 2) + t, size / 2 = (1, 0, 0).
    EXPECT_EQ(at(0), (std::array<int, 4>{9, 0, 0, 1}));
    EXPECT_EQ(at(1), (std::array<int, 4>{10, 0, 0, 2}));
    // The turned model: voxel (0, 0, 0) is (-1, 0, 0) from the centre, the rotation takes that to
    // (0, -1, 0), and the move by (0, 5, 0) gives (0, 4, 0). Voxel (1, 0, 0) is the centre itself
    // and lands on the translation.
    EXPECT_EQ(at(2), (std::array<int, 4>{0, 4, 0, 3}));
    EXPECT_EQ(at(3), (std::array<int, 4>{0, 5, 0, 4}));
}

// The PACK chunk announces two models, yet without scene nodes the second is left out. The two
// voxels share a position and differ in colour index, which tells the models apart.
TEST(Vox, WithoutASceneOnlyTheFirstModelIsRead) {
    Bytes pack;
    Int(pack, 2);
    const VoxScene scene = ReadOrFail(File(150, {Chunk("PACK", pack), Size(1, 1, 1), Xyzi({{0, 0, 0, 1}}),
                                                 Size(1, 1, 1), Xyzi({{0, 0, 0, 2}})}));
    ASSERT_EQ(scene.voxels.size(), 1u);
    EXPECT_EQ(scene.voxels[0].colorIndex, 1);
}

TEST(Vox, DamagedFilesAreRejectedWithWhatAndWhere) {
    const Bytes good = File(150, {Size(1, 1, 1), Xyzi({{0, 0, 0, 1}})});
    // Cuts into the last voxel, so the XYZI chunk and the root both promise more bytes than are
    // left.
    Bytes truncated(good.begin(), good.end() - 3);
    Bytes badVersion = good;
    // Byte 4 is the low byte of the version, just after the signature. 150 fits in that byte, so
    // the whole number becomes 99.
    badVersion[4] = 99;
    // Rotation "3" puts the first row's entry in column 3, but columns run from 0 to 2. Byte 56 in
    // the last case is where the XYZI content starts: 20 bytes of file and root header, 24 of SIZE
    // chunk, 12 of XYZI header. Its voxels are counted from 1, and y = 2 is the first value
    // outside a side of 2.
    const std::vector<std::pair<Bytes, std::string>> cases{
        {truncated, "truncated"},
        {badVersion, "unsupported .vox version 99"},
        {Bytes{'P', 'N', 'G', ' ', 0, 0, 0, 0}, "signature"},
        {File(150, {Xyzi({{0, 0, 0, 1}})}), "without a SIZE"},
        {File(200, {Size(1, 1, 1), Xyzi({{0, 0, 0, 1}}), Transform(0, 1, "3", "0 0 0"), Shape(1, 0)}),
         "invalid rotation"},
        {File(200, {Size(1, 1, 1), Xyzi({{0, 0, 0, 1}}), Transform(0, 7, "4", "0 0 0")}), "node 7"},
        {File(200, {Size(1, 1, 1), Xyzi({{0, 0, 0, 1}}), Transform(0, 0, "4", "0 0 0")}), "cycle"},
        {File(150, {Size(0, 4, 4), Xyzi({})}), "gives 0 x 4 x 4: a model is at least 1 voxel on each side"},
        {File(150, {Size(2, 2, 2), Xyzi({{0, 0, 0, 1}, {1, 2, 0, 1}})}),
         "voxel 2 at (1, 2, 0) of the XYZI chunk at byte 56 lies outside its model's size 2 x 2 x 2"},
    };
    for (const auto& [bytes, expected] : cases) {
        std::string error;
        EXPECT_FALSE(VoxReader::Read(bytes, error)) << expected;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

// Transform 2k -> group 2k+1 -> listing transform 2k+2 `copies` times, `levels` deep, the last
// transform holding a shape of model 0 (a line of `voxels` voxels, several rows if needed).
Bytes Nested(int levels, int copies, int voxels) {
    std::vector<std::array<std::uint8_t, 4>> line;
    for (int i = 0; i < voxels; ++i) {
        // Coordinates are single bytes, so a row ends at 256 voxels: 4097 of them fill 16 rows and
        // start another.
        line.push_back({static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i / 256), 0, 1});
    }
    std::vector<Bytes> chunks{Size(256, 256, 1), Xyzi(line)};
    for (int k = 0; k < levels; ++k) {
        chunks.push_back(Transform(2 * k, 2 * k + 1, "4", "0 0 0"));
        // Round brackets matter here: they give `copies` entries with the same child id, where
        // braces would make a list of two numbers.
        chunks.push_back(Group(2 * k + 1, std::vector<int>(static_cast<std::size_t>(copies), 2 * k + 2)));
    }
    chunks.push_back(Transform(2 * levels, 2 * levels + 1, "4", "0 0 0"));
    chunks.push_back(Shape(2 * levels + 1, 0));
    return File(200, chunks);
}

// Three levels of two copies reach the shape 2^3 = 8 times, and with 2 voxels each that makes 16.
TEST(Vox, SceneGraphsAreMeasuredBeforeTheyAreExpanded) {
    // Reused nodes are placed once per use.
    EXPECT_EQ(ReadOrFail(Nested(3, 2, 2)).voxels.size(), 16u);
    struct Case {
        Bytes bytes;
        std::string reason;
    };
    // The sizes are picked around the limits. 30 levels make a path of 62 nodes, still within the
    // depth of 64, while 40 levels make 82. 12 doubled levels place the shape 4096 times: 4096
    // voxels each would be exactly 16777216, so 4097 goes over, with only some 16 thousand nodes
    // placed.
    const std::vector<Case> cases{
        // 2^40 placements from a few kilobytes; expanded, it would never end.
        {Nested(30, 2, 1), "expands to more than 1048576 placed nodes"},
        {Nested(12, 2, 4097), "places more than 16777216 voxels"},
        {Nested(40, 1, 1), "nested deeper than 64 nodes"},
        {File(200, {Size(1, 1, 1), Xyzi({{0, 0, 0, 1}}), Transform(0, 1, "4", "0 0 0"), Group(1, {2}),
                    Transform(2, 1, "4", "0 0 0")}),
         "cycle through node 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(VoxReader::Read(c.bytes, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Vox, TranslationsThatLeaveTheRangeAreRefusedNotOverflowed) {
    auto moved = [](const std::string& outer, const std::string& inner, std::uint8_t x) {
        // A model 4 across is centred by 2: voxel x lands at x - 2 plus the translations.
        return File(200, {Size(4, 1, 1), Xyzi({{x, 0, 0, 1}}), Transform(0, 1, "4", outer), Group(1, {2}),
                          Transform(2, 3, "4", inner), Shape(3, 0)});
    };
    // The first translation is out of range by itself. In the second, each node's translation is
    // at the edge and only their sum is outside. In the third the sum is allowed, but voxel 3
    // lands at 3 - 2 + 16777216, one too far.
    const std::vector<std::pair<Bytes, std::string>> cases{
        {moved("0 0 0", "2147483647 0 0", 2), "translation (2147483647, 0, 0)"},
        {moved("0 -16777216 0", "0 -16777216 0", 2), "translation (0, -33554432, 0)"},
        {moved("16777216 0 0", "0 0 0", 3), "a voxel (16777217, 0, 0)"},
    };
    for (const auto& [bytes, reason] : cases) {
        std::string error;
        EXPECT_FALSE(VoxReader::Read(bytes, error)) << reason;
        EXPECT_NE(error.find(reason + " of the scene node at byte"), std::string::npos) << error;
        EXPECT_NE(error.find("out of range (at most 16777216 from the origin)"), std::string::npos) << error;
    }
    // Voxel 2 sits on the model's centre, so it lands exactly on the translation.
    EXPECT_EQ(ReadOrFail(moved("16777216 0 0", "0 0 0", 2)).voxels.front().x, 16777216) << "the edge is in";
}

// Cells are plain ints, so a scene can reach further than a file's one-byte model coordinates.
// Repeated cells are kept as they are.
VoxScene SceneOf(const std::vector<std::array<int, 3>>& cells, std::uint8_t colour = 1) {
    VoxScene s;
    s.palette = VoxScene::DefaultPalette();
    for (const auto& c : cells) {
        s.voxels.push_back({c[0], c[1], c[2], colour});
    }
    return s;
}

// Gives n^3 cells, or n^3 - (n - 2)^3 when hollow: 125 - 27 = 98 for n = 5. Below n = 3 no cell is
// inner, so both forms are the same.
std::vector<std::array<int, 3>> Cells(int n, bool hollow) {
    std::vector<std::array<int, 3>> out;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            for (int z = 0; z < n; ++z) {
                const bool inner = x > 0 && y > 0 && z > 0 && x < n - 1 && y < n - 1 && z < n - 1;
                if (!hollow || !inner) {
                    out.push_back({x, y, z});
                }
            }
        }
    }
    return out;
}

SampledModel SampleOrFail(const VoxScene& scene, int maxAcross = 0) {
    std::string error;
    auto model = VoxelSampler::Sample(scene, VoxelSamplerSettings{maxAcross}, error);
    EXPECT_TRUE(model) << error;
    return model.value_or(SampledModel{});
}

TEST(Vox, ExposedVoxelsBecomeCubesFacingOutsideAirOnly) {
    // A closed shell around a cavity: the cavity walls are never seen.
    const SampledModel shell = SampleOrFail(SceneOf(Cells(5, true)));
    EXPECT_EQ(shell.cubes.size(), 98u);
    // A solid block loses its enclosed voxel.
    const SampledModel solid = SampleOrFail(SceneOf(Cells(3, false)));
    ASSERT_EQ(solid.cubes.size(), 26u);
    std::size_t faces = 0;
    for (const SampledCube& c : solid.cubes) {
        faces += c.visibleFaces.size();
        for (const Vec3& f : c.visibleFaces) {
            // Every face points away from the block's centre (0, 0.5, 0).
            EXPECT_GT(glm::dot(f, c.position - Vec3(0.0f, 0.5f, 0.0f)), 0.0f);
        }
    }
    // Six sides of 3 x 3 cells. Together with the direction check above, this rules out both
    // missing and inward faces.
    EXPECT_EQ(faces, 54u);
    EXPECT_FLOAT_EQ(solid.cubeSize, 1.0f / 3.0f);
    // The underside centre is seen from below only; the front-left-top corner comes first.
    EXPECT_EQ(
        std::count_if(solid.cubes.begin(), solid.cubes.end(), [](const SampledCube& c) { return c.bottom; }),
        1);
    EXPECT_EQ(solid.cubes.front().visibleFaces.ToVector(),
              (std::vector<Vec3>{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}));
}

// Only two voxels, but the box around them is 100001 cells along each axis, about 10^15 in all.
// The refusal has to come from that extent, not from the voxel count.
TEST(Vox, ScenesSpreadTooFarApartAreRefused) {
    VoxScene scene = SceneOf({{0, 0, 0}, {100000, 100000, 100000}});
    std::string error;
    EXPECT_FALSE(VoxelSampler::Sample(scene, VoxelSamplerSettings{}, error));
    EXPECT_NE(error.find("cells"), std::string::npos) << error;
}

TEST(Vox, ResamplingKeepsAtMostNAcross) {
    const SampledModel model = SampleOrFail(SceneOf(Cells(8, false)), 4);
    // Halving 8 across to 4 leaves 4^3 - 2^3 = 56 cubes, each a quarter of the longest side, which
    // is scaled to 1.
    EXPECT_EQ(model.cubes.size(), 56u);  // a 4x4x4 block's surface
    EXPECT_FLOAT_EQ(model.cubeSize, 0.25f);
}

TEST(Vox, ConvertExportConvertGivesTheSameModel) {
    VoxScene scene = SceneOf(Cells(4, false), 3);
    for (auto& v : scene.voxels) {
        // Replaces the single colour with indexes 1 to 5 that vary along each axis: (3, 3, 3)
        // gives 1 + 12 % 5 = 3. A swapped or mirrored axis then changes the model, not just its
        // order.
        v.colorIndex = static_cast<std::uint8_t>(1 + (v.x + 2 * v.y + v.z) % 5);
    }
    // The bump also encloses (1, 1, 3), so 56 of the 65 voxels become cubes: the inner 8 and that
    // one are dropped. The export therefore describes a hollow block, and the second pass matches
    // only because air that is closed in shows no faces.
    scene.voxels.push_back({1, 1, 4, 9});  // a bump on one side
    const ModelAsset first = ModelBuilder::Build(SampleOrFail(scene), BuildSettings{});
    std::string error;
    auto exported = VoxExporter::Export(first, error);
    ASSERT_TRUE(exported) << error;
    auto bytes = VoxWriter::Write(*exported, error);
    ASSERT_TRUE(bytes) << error;
    const ModelAsset second = ModelBuilder::Build(SampleOrFail(ReadOrFail(*bytes)), BuildSettings{});
    // A differing count is reported with its numbers, which the whole-model comparison below can't
    // do.
    EXPECT_EQ(first.CubeCount(), second.CubeCount());
    EXPECT_TRUE(first == second);
}

}  // namespace
}  // namespace Kelvane
