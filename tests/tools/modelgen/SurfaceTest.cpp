#include "modelgen/Surface.h"

#include <gtest/gtest.h>

#include "modelgen/ModelSource.h"

namespace modelgen {
namespace {

const char* kCube = "size 5 5 5\ncolor stone #808080\ncolor gold #ffd700\nbox stone 0 0 0 4 4 4\n";

TEST(SurfaceTest, CountsOnlyVoxelsThatTouchOutsideAir) {
    struct Case {
        const char* extra;
        int visible;
    } cases[] = {
        {"", 125 - 27},
        // A sealed pocket in the middle shows no faces and adds no visible voxels.
        {"carve box 2 2 2 2 2 2\n", 125 - 27},
        {"carve box 1 1 1 3 3 3\n", 125 - 27},
        // A tunnel from the top down to the pocket lets outside air in.
        {"carve box 2 2 2 2 2 2\ncarve box 2 3 2 2 4 2\n", 125 - 27 - 1 + 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        VoxelGrid g = ModelSource::Parse(std::string(kCube) + c.extra);
        EXPECT_EQ(static_cast<int>(Surface(g).VisibleVoxels().size()), c.visible);
    }
}

TEST(SurfaceTest, FacesTowardsASealedPocketAreHidden) {
    VoxelGrid g = ModelSource::Parse(std::string(kCube) + "carve box 2 2 2 2 2 2\n");
    Surface s(g);
    EXPECT_FALSE(s.OutsideAir(2, 2, 2));
    EXPECT_TRUE(s.OutsideAir(-1, 2, 2));
    EXPECT_EQ(s.VisibleFaces(2, 2, 1), 0);         // its +z face looks into the pocket
    EXPECT_EQ(s.VisibleFaces(0, 0, 0), 0b101010);  // a corner shows -x, -y and -z
    EXPECT_EQ(s.VisibleFaces(2, 4, 2), 0b000100);  // the middle of the top shows +y only
}

TEST(SurfaceTest, ShellDropsEnclosedVoxelsAndTheColoursOnlyTheyUse) {
    VoxelGrid g =
        ModelSource::Parse(std::string(kCube) + "paint box gold 1 1 1 3 3 3\npaint box gold 4 4 4 4 4 4\n");
    Surface s(g);
    EXPECT_EQ(s.VisibleColorCount(), 2);
    VoxelGrid inner = ModelSource::Parse(std::string(kCube) + "paint box gold 1 1 1 3 3 3\n");
    Surface innerSurface(inner);
    EXPECT_EQ(innerSurface.VisibleColorCount(), 1);
    VoxelGrid shell = innerSurface.Shell();
    EXPECT_EQ(shell.FilledCount(), 98);
    ASSERT_EQ(shell.palette.size(), 1u);
    EXPECT_EQ(shell.palette[0].name, "stone");
    EXPECT_FALSE(shell.Filled(2, 2, 2));
    EXPECT_EQ(shell.At(0, 0, 0), 1);
}

}  // namespace
}  // namespace modelgen
