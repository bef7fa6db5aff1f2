/*
 * Runs one frame of a static runtime that holds a camera and an LOD group, then expects the
 * process to exit cleanly.
 */
#include <gtest/gtest.h>

#include "engine/StaticRuntimeExit.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"

namespace engine {
namespace {

TEST(RenderTeardown, ARuntimeDestroyedAtExitAfterTheCameraRegistryLeavesCleanly) {
    testing::ExpectCleanExitWithStaticRuntime([](Runtime& runtime) {
        Scene& scene = runtime.ActiveScene();
        scene.CreateNode("Main Camera")->AddComponent<Camera>();
        scene.CreateNode("lod")->AddComponent<LODGroup>();
        runtime.Step();
        // One registered camera shows that the registry was in use before the exit.
        return Camera::AllCameras().size() == 1;
    });
}

}  // namespace
}  // namespace engine
