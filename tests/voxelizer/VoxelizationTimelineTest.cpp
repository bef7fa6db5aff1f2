/*
 * Turns model sources into a sampled model and checks that two ways of building an asset from it
 * agree. Sample reads a source through the importer its extension calls for, and the test feeds
 * that one result, with the same settings, to both ModelBuilder::Build and VoxelizationTest::Run.
 * Parts are compared one by one before the whole assets, so a mismatch is reported at the group,
 * cube or block where it lies.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/FileSystem.h"
#include "voxelizer/MeshImporter.h"
#include "voxelizer/ModelBuilder.h"
#include "voxelizer/ModelChecker.h"
#include "voxelizer/SurfaceSampler.h"
#include "voxelizer/VoxReader.h"
#include "voxelizer/VoxelSampler.h"
#include "voxelizer/VoxelizationTest.h"

namespace Kelvane {
namespace {

const std::filesystem::path kSources =
    std::filesystem::path(CUBEPAINT_ASSETS_BUILD_DIR) / "../assets-src/models";

SampledModel Sample(const std::string& file) {
    const std::string path = (kSources / file).string();
    std::string error;
    std::optional<SampledModel> sampled;
    // The match is case-sensitive: ".vox" goes through the voxel sampler, and a file with another
    // extension is loaded as a mesh.
    if (std::filesystem::path(path).extension() == ".vox") {
        const auto bytes = engine::FileSystem::ReadBytes(path);
        EXPECT_TRUE(bytes) << path;
        auto scene = VoxReader::Read(*bytes, error);
        EXPECT_TRUE(scene) << error;
        sampled = VoxelSampler::Sample(*scene, {}, error);
    } else {
        auto mesh = MeshImporter::Load(path, error);
        EXPECT_TRUE(mesh) << error;
        sampled = SurfaceSampler::Sample(*mesh, {}, error);
    }
    EXPECT_TRUE(sampled) << error;
    return *sampled;
}

// The converter run over the engine's clock makes the model the pure builder makes: the
// same groups, child order, bottom pairs, blocks (grown through collider overlaps) and ground.
TEST(VoxelizationTimeline, GivesTheAssetThePureBuilderGives) {
    struct Case {
        const char* source;
        int numberMaterials;
        int lodMaterials;
    };
    const Case cases[] = {{"heart.vox", 32, 1}, {"mushroom.obj", 32, 3}, {"house.vox", 5, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const SampledModel sampled = Sample(c.source);
        BuildSettings settings;
        settings.modelName = "Timeline";
        settings.numberMaterials = c.numberMaterials;
        settings.lodMaterials = c.lodMaterials;
        const ModelAsset pure = ModelBuilder::Build(sampled, settings);
        const ModelAsset timed = VoxelizationTest::Run(sampled, settings);
        EXPECT_EQ(ModelChecker::Check(timed), std::vector<std::string>{});
        // A fatal check, because the loop below indexes both lists with one g. A failure here ends
        // the whole test, so later cases do not run.
        ASSERT_EQ(timed.groups.size(), pure.groups.size());
        // Two empty lists would compare equal, so this makes sure the next check has something to
        // compare.
        EXPECT_GT(pure.coloredBotCubeIndex.size(), 0u);
        EXPECT_EQ(timed.coloredBotCubeIndex, pure.coloredBotCubeIndex);
        for (std::size_t g = 0; g < pure.groups.size(); ++g) {
            SCOPED_TRACE(g);
            const AssetGroup& a = timed.groups[g];
            const AssetGroup& b = pure.groups[g];
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.numberMaterial, b.numberMaterial);
            EXPECT_EQ(a.lodMaterial, b.lodMaterial);
            EXPECT_EQ(a.listCubeRemains, b.listCubeRemains);
            ASSERT_EQ(a.cubes.size(), b.cubes.size());
            for (std::size_t i = 0; i < a.cubes.size(); ++i) {
                // Fatal, so a shift in the order prints the first differing cube and not the long
                // run after it.
                ASSERT_EQ(a.cubes[i], b.cubes[i]) << "cube " << i;
            }
            ASSERT_EQ(a.blocks.size(), b.blocks.size());
            for (std::size_t k = 0; k < a.blocks.size(); ++k) {
                EXPECT_EQ(a.blocks[k], b.blocks[k]) << "block " << k;
            }
        }
        EXPECT_EQ(timed.ground, pure.ground);
        // The whole assets come last, as a net for members that have no check of their own above.
        EXPECT_TRUE(timed == pure);
    }
}

}  // namespace
}  // namespace Kelvane
