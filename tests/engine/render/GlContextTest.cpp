#include "engine/render/GlContext.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(GlContextTest, CreatesContextOfRequestedSizeAndClearsIt) {
    auto context = GlContext::Create({.width = 64, .height = 32});
    if (!context) {
        GTEST_SKIP() << "no OpenGL context can be created on this machine";
    }
    EXPECT_NE(context->Window(), nullptr);
    EXPECT_EQ(context->DrawableWidth(), 64);
    EXPECT_EQ(context->DrawableHeight(), 32);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<unsigned char, 4> pixel{};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    context->SwapBuffers();
}

TEST(GlContextTest, RejectsEmptySizeWithError) {
    LogCapture log;
    EXPECT_EQ(GlContext::Create({.width = 0, .height = 10}), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "size"));
}

}  // namespace
}  // namespace engine
