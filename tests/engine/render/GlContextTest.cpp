/*
 * Checks context creation on its own, then a whole frame drawn through an OpenGL ES context. Each
 * test makes its own context rather than sharing one, and the drawing tests skip where none can be
 * made. The ES test builds its scene and one UI rectangle by hand, renders them together and reads
 * the pixels back.
 */
#include "engine/render/GlContext.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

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
    // These calls go straight to GL, so they work only if Create has left the new context current.
    // The pixel is read before SwapBuffers, since the back buffer is undefined after a swap.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<unsigned char, 4> pixel{};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    context->SwapBuffers();
}

// Phones run OpenGL ES 3.0: the same shaders must build and draw there.
TEST(GlContextTest, OpenGlEsContextBuildsTheShadersAndDraws) {
    auto context = GlContext::Create({.width = 32, .height = 32, .preferOpenGlEs = true});
    if (!context) {
        GTEST_SKIP() << "no OpenGL context can be created on this machine";
    }
    // preferOpenGlEs is a wish, not a demand: Create can still return a desktop context, which
    // would prove nothing about ES.
    if (!context->IsEs()) {
        GTEST_SKIP() << "the driver offers no OpenGL ES 3.0 context";
    }
    auto renderer = Renderer::Create(*context);
    ASSERT_NE(renderer, nullptr);
    Screen::SetSize(32, 32);
    Runtime runtime;
    Node* cameraNode = runtime.ActiveScene().CreateNode("Camera");
    cameraNode->SetPosition({0.0f, 0.0f, -5.0f});
    cameraNode->AddComponent<Camera>()->orthographic = true;
    Node* cube = runtime.ActiveScene().CreateNode("Cube");
    cube->AddComponent<MeshFilter>(Mesh::Cube());
    cube->AddComponent<MeshRenderer>(Material::Create("lit", Color(0.0f, 1.0f, 0.0f)));
    UiDrawCommand rect;
    rect.max = {4.0f, 4.0f};
    rect.color = Color(1.0f, 0.0f, 0.0f);
    rect.cornerRadius = 1.0f;
    // RenderFrame is given only the scene; the rectangle reaches it through the shared current
    // list. Its 4 by 4 pixels with radius 1 are rounded only at the corners, so (2, 2) is plain
    // red.
    UiDrawList::Current().Add(rect);
    renderer->RenderFrame(runtime.ActiveScene());
    Texture screen(32, 32, TextureFormat::RGB8);
    ASSERT_TRUE(renderer->ReadScreenPixels(screen));
    EXPECT_GT(screen.GetPixel(16, 16).g, 0.5f);
    EXPECT_EQ(screen.GetPixel(2, 2), Color(1.0f, 0.0f, 0.0f));
    // The renderer goes while its context still exists. The screen size is shared state, so it is
    // changed from 32 by 32 before other tests run.
    renderer.reset();
    Screen::SetSize(540, 960);
}

TEST(GlContextTest, RejectsEmptySizeWithError) {
    LogCapture log;
    // One zero side is enough to be refused, even though the height is valid.
    EXPECT_EQ(GlContext::Create({.width = 0, .height = 10}), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "size"));
}

}  // namespace
}  // namespace engine
