/*
 * Takes a model through ModelAssetWriter to bytes and back through ModelAssetReader, and expects
 * an equal model that encodes to the same bytes again. Refusals are provoked by altering a fresh
 * Sample() before it is written, or the bytes afterwards, and then searching the message for the
 * text that names the culprit. The reader judges bytes and gives no model plus a reason, while
 * ModelChecker::Check lists the problems of a model already in memory. The remaining tests cover
 * resource paths and the JSON description, built as a tree or streamed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include "engine/core/FileSystem.h"
#include "voxelizer/ModelAssetReader.h"
#include "voxelizer/ModelAssetWriter.h"
#include "voxelizer/ModelBuilder.h"
#include "voxelizer/ModelChecker.h"
#include "voxelizer/ModelInfo.h"
#include "voxelizer/ResourcePath.h"
#include "voxelizer/VoxelSampler.h"

namespace Kelvane {
namespace {

// A small model with several groups, blocks and bottom cubes: a 4x3x4 block in stripes.
ModelAsset Sample() {
    VoxScene scene;
    scene.palette = VoxScene::DefaultPalette();
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            for (int z = 0; z < 3; ++z) {
                // The palette index depends on x + y, so colours run in diagonals: (0,0) gives 1,
                // (1,1) gives 3 and (2,1) gives 1 again. It starts at 1 because index 0 means an
                // empty voxel in .vox data. The tests below edit groups 0 to 2 by index, so the
                // sample must keep at least three colours.
                scene.voxels.push_back({x, y, z, static_cast<std::uint8_t>(1 + (x + y) % 3)});
            }
        }
    }
    std::string error;
    auto sampled = VoxelSampler::Sample(scene, VoxelSamplerSettings{}, error);
    EXPECT_TRUE(sampled) << error;
    return ModelBuilder::Build(*sampled, BuildSettings{});
}

// Gives an empty optional when the bytes are refused, with the reason left in `error`.
std::optional<ModelAsset> ReadBack(const std::vector<std::uint8_t>& bytes, std::string& error) {
    return ModelAssetReader::Read(bytes, error);
}

using Edit = std::function<void(ModelAsset&)>;

// Starts from a new sample on every call, so one case's damage cannot leak into the next.
ModelAsset Edited(const Edit& edit) {
    ModelAsset m = Sample();
    edit(m);
    return m;
}

// The first problem the check finds; empty when it finds none.
std::string FirstProblem(const ModelAsset& m) {
    const std::vector<std::string> problems = ModelChecker::Check(m);
    return problems.empty() ? std::string() : problems.front();
}

TEST(ModelAsset, WrittenAndReadBackIdentical) {
    const ModelAsset model = Sample();
    ASSERT_GT(model.groups.size(), 1u);
    // Without a second group and some bottom cubes, the round trip would pass while leaving those
    // parts of the format untried.
    ASSERT_FALSE(model.coloredBotCubeIndex.empty());
    ASSERT_TRUE(ModelChecker::Check(model).empty());
    std::string error;
    auto back = ReadBack(ModelAssetWriter::Write(model), error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(*back == model);
    EXPECT_EQ(ModelAssetWriter::Write(*back), ModelAssetWriter::Write(model));
}

// The converter's sides are axis vectors; a file may hold others, and as many as it likes. They
// are read and written again to the bit.
TEST(ModelAsset, AnySideVectorsAreReadAndWrittenBackToTheBit) {
    // The three lists go to cubes 0, 1 and 2 of group 0: one with a negative zero, one with a
    // slanted vector, and one with nine copies of the same vector, more than a cube has sides.
    ModelAsset model = Sample();
    const std::vector<std::vector<engine::Vec3>> odd = {
        {{0, 1, 0}, {-0.0f, 0, 1}},
        {{0.6f, 0.8f, 0}},
        {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
    };
    for (std::size_t i = 0; i < odd.size(); ++i) {
        model.groups[0].cubes[i].visibleFaces = AssetFaceList(odd[i]);
    }
    const std::vector<std::uint8_t> bytes = ModelAssetWriter::Write(model);
    std::string error;
    auto back = ReadBack(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(*back == model);
    EXPECT_EQ(ModelAssetWriter::Write(*back), bytes);
    // -0.0f == 0.0f holds for floats, so a comparison by value cannot notice a lost sign; only the
    // sign bit shows it.
    EXPECT_TRUE(std::signbit(back->groups[0].cubes[0].visibleFaces[1].x));
}

// Saving writes a large asset out in pieces as it is serialised: the file must hold exactly
// the bytes made in memory, across every piece boundary, and replace what was there.
TEST(ModelAsset, SavedFileHoldsTheWrittenBytesAcrossManyPieces) {
    ModelAsset model = Sample();
    // Copied out first, because inserting a vector's own range into itself is undefined behaviour.
    // The repeated cubes are added to no block or remains list, so this model is only compared as
    // bytes and never read back.
    const std::vector<AssetCube> cubes = model.groups[0].cubes;
    for (int copy = 0; copy < 2500; ++copy) {
        model.groups[0].cubes.insert(model.groups[0].cubes.end(), cubes.begin(), cubes.end());
    }
    const std::vector<std::uint8_t> bytes = ModelAssetWriter::Write(model);
    // Guards the premise of the test: above 3 MiB (3 << 20 = 3145728 bytes) the output is large
    // enough to be written in pieces. If the sample shrinks, raise the number of copies above.
    ASSERT_GT(bytes.size(), std::size_t{3} << 20);
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("cubepaint-save-" + std::to_string(::getpid()) + ".model");
    // The small model is saved first so that the second save has an existing file to replace.
    ASSERT_TRUE(ModelAssetWriter::Save(Sample(), path.string()));
    ASSERT_TRUE(ModelAssetWriter::Save(model, path.string()));
    const auto saved = engine::FileSystem::ReadBytes(path.string());
    // Removed before the result is looked at, so a failed comparison leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(saved);
    // The form of std::equal with both ends also compares the lengths, so missing or surplus bytes
    // fail too.
    EXPECT_TRUE(std::equal(saved->begin(), saved->end(), bytes.begin(), bytes.end()));
}

TEST(ModelAsset, EveryTruncationIsRejectedAsTruncatedOrMalformed) {
    const std::vector<std::uint8_t> bytes = ModelAssetWriter::Write(Sample());
    // Tries every proper prefix, from no bytes at all to one byte short of the whole. Which of the
    // three messages appears depends on where the cut falls. The ASSERT forms stop at the first
    // bad length, where EXPECT could repeat one failure for thousands of lengths.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::string error;
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_FALSE(ReadBack(cut, error)) << n;
        ASSERT_TRUE(error.find("truncated") != std::string::npos ||
                    error.find("malformed") != std::string::npos ||
                    error.find("signature") != std::string::npos)
            << n << ": " << error;
    }
}

TEST(ModelAsset, InconsistentAssetsAreRejectedWithWhatAndWhere) {
    // These cases rely on the writer encoding an inconsistent model as it stands, so that the
    // refusal comes from the reader.
    const std::vector<std::pair<Edit, std::string>> cases{
        {[](ModelAsset& m) { m.groups[1].cubes[2].block = 99; }, "group 1 cube 2: block 99 out of range"},
        {[](ModelAsset& m) {
             // Lists a cube twice in the same block; the reader words this like a cube claimed by
             // two different blocks.
             m.groups[0].blocks[0].cubeInBlock.push_back(m.groups[0].blocks[0].cubeInBlock.front());
         },
         "is in two blocks"},
        {[](ModelAsset& m) { m.groups[0].blocks[0].cubeInBlock.push_back(1000); }, "lists cube 1000"},
        {[](ModelAsset& m) { m.groups[2].listCubeRemains[0] = -1; },
         "group 2 listCubeRemains[0] = -1 out of range"},
        {[](ModelAsset& m) {
             // An address is a group index followed by a cube index within that group; the
             // three-coloured sample has no group 7.
             m.coloredBotCubeIndex.push_back({7, 0});
         },
         "points at no cube"},
    };
    for (const auto& [edit, expected] : cases) {
        ModelAsset m = Sample();
        edit(m);
        std::string error;
        EXPECT_FALSE(ReadBack(ModelAssetWriter::Write(m), error)) << expected;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    // Damage no model can express is made in the bytes themselves: byte 0 belongs to the
    // signature, byte 8 is the low byte of the version that follows it, and the last byte belongs
    // to the end marker.
    std::vector<std::uint8_t> bytes = ModelAssetWriter::Write(Sample());
    const std::vector<std::pair<std::function<void(std::vector<std::uint8_t>&)>, std::string>> raw{
        {[](std::vector<std::uint8_t>& b) { b[0] = 'X'; }, "not a model asset"},
        {[](std::vector<std::uint8_t>& b) { b[8] = 2; }, "unsupported model asset version 2"},
        {[](std::vector<std::uint8_t>& b) { b.push_back(0); }, "after the end marker"},
        {[](std::vector<std::uint8_t>& b) { b.back() = '!'; }, "no end marker"},
    };
    for (const auto& [edit, expected] : raw) {
        // Each edit works on its own copy, leaving `bytes` intact for the next case.
        std::vector<std::uint8_t> b = bytes;
        edit(b);
        std::string error;
        EXPECT_FALSE(ReadBack(b, error)) << expected;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(ModelAsset, CheckNamesEachBrokenInvariant) {
    // Only the first problem is compared, so where an edit breaks several rules, the expected one
    // must be reported first. Colours must sit on 8-bit steps: 0.3 * 255 = 76.5 falls between two
    // of them, and adding 0.001 moves a channel by about a quarter of a step.
    const std::vector<std::pair<Edit, std::string>> cases{
        {[](ModelAsset& m) { m.groups[1].colorIndex = 0; }, "group 1 (color1) has colour index 0"},
        {[](ModelAsset& m) { m.groups[0].cubes[3].colorIndex = 2; }, "group 0 cube 3 has colour index 2"},
        {[](ModelAsset& m) { m.groups[0].cubes[0].color.r = 0.3f; }, "not 8-bit quantised"},
        // After cubes of the group's own colour.
        {[](ModelAsset& m) { m.groups[0].cubes[2].color.g += 0.001f; }, "group 0 cube 2 colour"},
        {[](ModelAsset& m) {
             // Moves a cube to a new block without updating the cube's own block number. It is
             // still listed exactly once, so only the disagreement between cube and list is left
             // to find.
             AssetGroup& g = m.groups[0];
             const int moved = g.blocks[0].cubeInBlock.back();
             g.blocks[0].cubeInBlock.pop_back();
             g.blocks.push_back({"block99", {moved}});
         },
         "which does not list it"},
        {[](ModelAsset& m) { m.groups[0].cubes[1].keptFaces = 0; }, "group 0 cube 1 keeps no face quad"},
        {[](ModelAsset& m) { m.groups[0].listCubeRemains[1] = m.groups[0].listCubeRemains[0]; },
         "in listCubeRemains 2 times"},
        {[](ModelAsset& m) { m.ground.scale.x *= 2; }, "ground quad"},
        {[](ModelAsset& m) { m.groups[0].blocks[0].cubeInBlock.clear(); }, "listed by 0 blocks"},
        {[](ModelAsset& m) { m.cubeSize = 0; }, "cubeSize 0 is not a positive number"},
        {[](ModelAsset& m) { m.groups[1].cubes[0].position.y = std::nanf(""); }, "group 1 cube 0 position"},
    };
    for (const auto& [edit, expected] : cases) {
        const std::string problem = FirstProblem(Edited(edit));
        // If the check finds nothing, `problem` is empty and the search fails, so a missed defect
        // is caught here as well.
        EXPECT_NE(problem.find(expected), std::string::npos) << expected << ": " << problem;
    }
}

TEST(ModelAsset, ValuesTheGameCannotWorkWithAreRefusedByTheReaderAndTheCheckNamingTheField) {
    const std::vector<std::pair<Edit, std::string>> cases{
        // A batch of no cubes: the model never finishes loading.
        {[](ModelAsset& m) { m.numberOfCubeEachSetting = 0; }, "numberOfCubeEachSetting 0 is out of range"},
        {[](ModelAsset& m) { m.numberOfCubeEachSetting = -4; }, "numberOfCubeEachSetting -4 is out of range"},
        // The set-up adds the batch size to cube indices.
        {[](ModelAsset& m) { m.numberOfCubeEachSetting = 2147483647; }, "numberOfCubeEachSetting 2147483647"},
        {[](ModelAsset& m) { m.delayTime = -1.0f; }, "delayTime -1 is out of range"},
        {[](ModelAsset& m) { m.delayTime = 1e6f; }, "delayTime 1e+06 is out of range"},
        {[](ModelAsset& m) { m.cubeSize = -0.5f; }, "cubeSize -0.5 is not a positive number"},
    };
    // The same text is expected from the check and from the reader, so a change to a limit or its
    // wording has to be made for both.
    for (const auto& [edit, expected] : cases) {
        const ModelAsset m = Edited(edit);
        const std::string problem = FirstProblem(m);
        EXPECT_NE(problem.find(expected), std::string::npos) << expected << ": " << problem;
        std::string error;
        EXPECT_FALSE(ReadBack(ModelAssetWriter::Write(m), error)) << expected;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    // No number in an asset can work as infinity or NaN; the reader names the first it meets.
    const std::vector<std::pair<Edit, std::string>> infinite{
        {[](ModelAsset& m) { m.delayTime = std::nanf(""); }, "delayTime is nan"},
        {[](ModelAsset& m) { m.groups[1].cubes[2].position.x = INFINITY; }, "group 1 cube 2 position is inf"},
        {[](ModelAsset& m) { m.groups[0].lodHeights[1] = std::nanf(""); }, "group 0 level heights is nan"},
    };
    // The check is not asked here, only the reader. The shared ending is added to each expected
    // text, which holds just the field and its value.
    for (const auto& [edit, expected] : infinite) {
        std::string error;
        EXPECT_FALSE(ReadBack(ModelAssetWriter::Write(Edited(edit)), error)) << expected;
        EXPECT_NE(error.find(expected + ", not a finite number"), std::string::npos) << error;
    }
}

// Found by fuzzing: a name that is not UTF-8 was read, and `cubepaint-model info --json` then
// died on it (the JSON writer throws).
TEST(ModelAsset, NamesThatAreNotUtf8AreRefused) {
    ModelAsset m = Sample();
    m.name = "Cr\xc3\xa8me \xf0\x9f\x8d\xae";
    std::string error;
    // Valid two-byte and four-byte sequences must pass, so the refusals below cannot come from
    // rejecting everything beyond ASCII.
    ASSERT_TRUE(ReadBack(ModelAssetWriter::Write(m), error)) << error;
    EXPECT_NO_THROW(ModelInfo::Json(m).dump());
    // In order: a byte UTF-8 never uses, a sequence cut off by the end, an overlong form, a
    // surrogate, a code point above U+10FFFF, and a sequence broken by a plain letter.
    for (const char* bad : {"\xff", "ab\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82x"}) {
        m = Sample();
        m.groups[1].blocks[0].name = bad;
        EXPECT_FALSE(ReadBack(ModelAssetWriter::Write(m), error)) << bad;
        EXPECT_NE(error.find("group 1 block 0 name is not UTF-8 text"), std::string::npos) << error;
    }
}

TEST(ModelAsset, ResourcePathsStayInsideTheResourceFolder) {
    // Stepping up is accepted while the path stays inside: "a/../b.model" does, "a/../../b" climbs
    // out. Backslashes count as separators. The empty path and "." are refused too, as they name
    // no file below the folder.
    const std::vector<std::pair<std::string, bool>> cases{
        {"Models/cat.model", true},
        {"Models\\pack1\\cat.model", true},
        {"a/../b.model", true},
        {"../secret", false},
        {"a/../../b", false},
        {"/etc/passwd", false},
        {"\\\\server\\share\\x", false},
        {"", false},
        {".", false},
    };
    for (const auto& [path, accepted] : cases) {
        std::string error;
        const auto resolved = ResourcePath::Resolve("/res", path, error);
        EXPECT_EQ(resolved.has_value(), accepted) << path << " " << error;
        if (resolved) {
            // rfind from position 0 is a prefix test. The slash after "res" matters, since a
            // sibling such as "/resother" would otherwise pass.
            EXPECT_EQ(resolved->rfind("/res/", 0), 0u) << *resolved;
        }
    }
}

TEST(ModelAsset, InfoJsonHoldsTheWholeTree) {
    const ModelAsset model = Sample();
    const nlohmann::json j = ModelInfo::Json(model);
    ASSERT_EQ(j["groups"].size(), model.groups.size());
    EXPECT_EQ(j["groups"][1]["cubes"].size(), model.groups[1].cubes.size());
    // Blocks are listed at the top level of the JSON, so their number is compared with the whole
    // model's count and not with one group's.
    EXPECT_EQ(j["blocks"].size(), model.BlockCount());
    EXPECT_EQ(j["bottomCubes"].size(), model.coloredBotCubeIndex.size());
    EXPECT_EQ(j["groups"][0]["name"], "color");
}

TEST(ModelAsset, StreamedInfoJsonIsTheTreesOwnText) {
    const ModelAsset model = Sample();
    std::ostringstream streamed;
    ModelInfo::WriteJson(model, streamed);
    // dump() without arguments gives compact text, so the streamed form must match it in key
    // order, number format and lack of spacing.
    EXPECT_EQ(streamed.str(), ModelInfo::Json(model).dump());
}

}  // namespace
}  // namespace Kelvane
