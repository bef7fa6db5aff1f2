/*
 * Runs the life cycle shared by the render tests and builds their small scenes. The context and
 * renderer are static and last for a suite, while the Runtime and the UI draw list are renewed
 * around each test. A test adds a camera and cubes, draws with RenderScreen and compares pixels of
 * the returned texture through NearColor.
 */
#include "engine/render/RenderFixture.h"

#include <cstdlib>
#include <sstream>

namespace engine::testing {

// The renderer is built from the context, so the context comes first. If that fails both stay
// null, and SetUp skips each test.
void RenderTest::SetUpTestSuite() {
    Screen::SetSize(kSize, kSize);
    context_ = GlContext::Create({.width = kSize, .height = kSize});
    if (context_) {
        renderer_ = Renderer::Create(*context_);
    }
}

void RenderTest::TearDownTestSuite() {
    // Reverse order of creation: the renderer is released while the context it was made from still
    // exists.
    renderer_.reset();
    context_.reset();
}

void RenderTest::SetUp() {
    if (!context_) {
        GTEST_SKIP() << "no OpenGL context can be created on this machine";
    }
    ASSERT_NE(renderer_, nullptr) << "the renderer's shaders did not build";
    // The size is shared state, so it is set again in case an earlier test changed it.
    Screen::SetSize(kSize, kSize);
    runtime_ = std::make_unique<Runtime>();
    UiDrawList::Current().Clear();
}

void RenderTest::TearDown() {
    runtime_.reset();
    UiDrawList::Current().Clear();
}

Camera* RenderTest::AddCamera(Color background) {
    Node* node = scene().CreateNode("Main Camera");
    node->SetTag("MainCamera");
    node->SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = node->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    camera->backgroundColor = background;
    return camera;
}

MeshRenderer* RenderTest::AddCube(const MaterialPtr& material, Vec3 position, float size) {
    Node* node = scene().CreateNode("Cube");
    node->SetPosition(position);
    // Mesh::Cube() has sides of length 1, so the scale is the side length in world units.
    node->SetLocalScale(Vec3(size));
    node->AddComponent<MeshFilter>(Mesh::Cube());
    return node->AddComponent<MeshRenderer>(material);
}

std::shared_ptr<Texture> RenderTest::RenderScreen() {
    renderer_->RenderFrame(scene());
    auto texture = std::make_shared<Texture>(kSize, kSize, TextureFormat::RGBA8);
    // ASSERT macros need a function returning void, so a failed read is recorded and the texture
    // is still returned.
    EXPECT_TRUE(renderer_->ReadScreenPixels(*texture));
    return texture;
}

::testing::AssertionResult NearColor(Color actual, Color expected, int tolerance) {
    const int a[4] = {actual.R8(), actual.G8(), actual.B8(), actual.A8()};
    const int e[4] = {expected.R8(), expected.G8(), expected.B8(), expected.A8()};
    // Alpha is compared only when the expectation is not opaque.
    const int channels = expected.A8() == 255 ? 3 : 4;
    for (int i = 0; i < channels; ++i) {
        // With a tolerance of 2, an expected 128 accepts 126 to 130. The first channel outside the
        // range ends the check, but the message lists all four.
        if (std::abs(a[i] - e[i]) > tolerance) {
            std::ostringstream out;
            out << "got (" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3] << "), expected (" << e[0]
                << ", " << e[1] << ", " << e[2] << ", " << e[3] << ")";
            return ::testing::AssertionFailure() << out.str();
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
