#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace engine {
namespace {

// A runtime kept in a static (as a benchmark keeps its scene) is made before the physics
// registry that its colliders join, so the process's exit destroys it after the registry.
TEST(PhysicsTeardown, ARuntimeDestroyedAtExitAfterThePhysicsRegistryLeavesCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no registry yet
    EXPECT_EXIT(
        {
            static Runtime runtime(0.1);
            Scene& scene = runtime.ActiveScene();
            for (int i = 0; i < 3; ++i) {
                scene.CreateNode("box")->AddComponent<BoxCollider>();
            }
            scene.CreateNode("mesh")->AddComponent<MeshCollider>(Mesh::Cube());
            runtime.Step();
            scene.CreateNode("late")->AddComponent<BoxCollider>();  // in the overlay
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
