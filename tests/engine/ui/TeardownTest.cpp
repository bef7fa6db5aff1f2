#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// A runtime kept in a static (as a benchmark keeps its scene) is made before the canvas
// registry, so the process's exit destroys it after the registry.
TEST(UiTeardown, ARuntimeDestroyedAtExitAfterTheCanvasRegistryLeavesCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no registry yet
    EXPECT_EXIT(
        {
            static Runtime runtime(0.1);
            runtime.ActiveScene().CreateNode("Canvas")->AddComponent<Canvas>();
            runtime.ActiveScene().CreateNode("Other")->AddComponent<Canvas>();
            runtime.Step();
            std::exit(Canvas::Active().size() == 2 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
