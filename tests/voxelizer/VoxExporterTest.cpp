// Export to .vox: one voxel per grid cell, of the colour most of the cell's cubes have.
#include "voxelizer/VoxExporter.h"

#include <gtest/gtest.h>

#include "voxelizer/ModelBuilder.h"

namespace Kelvane {
namespace {

using engine::Vec3;

TEST(VoxExporter, CubesSharingACellBecomeOneVoxelOfTheMajorityColour) {
    SampledModel m;
    m.cubeSize = 1.0f;
    m.min = Vec3{0.0f};
    m.max = Vec3{3.0f, 1.0f, 1.0f};
    m.sizeX = 3.0f;
    m.sizeZ = 1.0f;
    const Rgba8 red{200, 0, 0, 255}, blue{0, 0, 200, 255};
    const Vec3 face{0, 0, -1};
    // Cell 0: blue first, then two red cubes off the grid; cell 1: one red; cell 2: a tie.
    for (const auto& [position, colour] : std::vector<std::pair<Vec3, Rgba8>>{{{0.5f, 0.5f, 0.5f}, blue},
                                                                              {{0.3f, 0.6f, 0.5f}, red},
                                                                              {{0.8f, 0.2f, 0.9f}, red},
                                                                              {{1.5f, 0.5f, 0.5f}, red},
                                                                              {{2.5f, 0.5f, 0.5f}, blue},
                                                                              {{2.2f, 0.4f, 0.6f}, red}}) {
        m.cubes.push_back({position, colour, face, {face}, false});
    }
    const ModelAsset model = ModelBuilder::Build(m, BuildSettings{});
    std::string error;
    std::size_t merged = 0;
    const auto scene = VoxExporter::Export(model, error, &merged);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(merged, 3u);
    ASSERT_EQ(scene->voxels.size(), 3u);
    std::map<int, Rgba8> colourAt;
    for (const VoxVoxel& v : scene->voxels) {
        EXPECT_EQ(v.y, 0);
        EXPECT_EQ(v.z, 0);
        EXPECT_TRUE(colourAt.emplace(v.x, scene->palette[v.colorIndex]).second) << "cell " << v.x << " twice";
    }
    EXPECT_EQ(colourAt[0], red);
    EXPECT_EQ(colourAt[1], red);
    // A tie goes to the colour that comes first in group order: blue opened the first group.
    EXPECT_EQ(colourAt[2], blue);
}

}  // namespace
}  // namespace Kelvane
