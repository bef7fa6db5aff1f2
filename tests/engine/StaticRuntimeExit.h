#pragma once
// The exit of a process that keeps a runtime in a static, as a benchmark keeps its scene:
// the runtime is made before the engine registries its components join, so the exit
// destroys it after them, and that must be safe.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Runtime.h"

namespace engine::testing {

// `fill` puts components into the runtime's scene and returns whether they took their
// places; the process then exits, and must do so with status 0.
template <class Fill>
void ExpectCleanExitWithStaticRuntime(Fill fill) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no registry yet
    EXPECT_EXIT(
        {
            static Runtime runtime(0.1);
            std::exit(fill(runtime) ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace engine::testing
