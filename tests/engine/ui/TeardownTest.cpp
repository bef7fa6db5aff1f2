/*
 * Leaves a runtime with two stepped canvases to be destroyed at process exit; the lambda's result
 * confirms that both are registered before the exit is put to the test.
 */
#include <gtest/gtest.h>

#include "engine/StaticRuntimeExit.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

TEST(UiTeardown, ARuntimeDestroyedAtExitAfterTheCanvasRegistryLeavesCleanly) {
    testing::ExpectCleanExitWithStaticRuntime([](Runtime& runtime) {
        runtime.ActiveScene().CreateNode("Canvas")->AddComponent<Canvas>();
        runtime.ActiveScene().CreateNode("Other")->AddComponent<Canvas>();
        runtime.Step();
        return Canvas::Active().size() == 2;
    });
}

}  // namespace
}  // namespace engine
