#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"

namespace engine {
namespace {

// A runtime kept in a static (as a benchmark keeps its scene) is made before the registries
// its cameras and level-of-detail groups join, so the process's exit destroys it after them.
TEST(RenderTeardown, ARuntimeDestroyedAtExitAfterTheCameraRegistryLeavesCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no registry yet
    EXPECT_EXIT(
        {
            static Runtime runtime(0.1);
            Scene& scene = runtime.ActiveScene();
            scene.CreateNode("Main Camera")->AddComponent<Camera>();
            scene.CreateNode("lod")->AddComponent<LODGroup>();
            runtime.Step();
            std::exit(Camera::AllCameras().size() == 1 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
