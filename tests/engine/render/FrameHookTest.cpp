/*
 * Checks that a renderer attached to a Runtime draws during each Step, after the components have
 * updated, and stops once its hook is removed. Mover shifts a cube by one unit per Step, so the
 * pixel where the cube shows up tells which state of the scene was drawn.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/RenderFixture.h"

namespace engine::testing {
namespace {

using FrameHookTest = RenderTest;

// Moves its node one unit to the right per frame.
class Mover final : public ComponentT<Mover> {
public:
    void Update() override { node().Translate({1.0f, 0.0f, 0.0f}); }
};

TEST_F(FrameHookTest, RunningGameDrawsEachFrameAfterUpdates) {
    AddCamera();
    auto material = Material::Create("unlit", Color(0.0f, 1.0f, 0.0f));
    material->shading = Shading::Unlit;
    MeshRenderer* cube = AddCube(material, {-3.0f, 0.0f, 0.0f}, 1.0f);
    cube->GetNode()->AddComponent<Mover>();
    const int hook = renderer().AttachTo(*runtime_, false);

    Texture screen(kSize, kSize, TextureFormat::RGB8);
    runtime_->Step();  // Update moves the cube to x = -2 before the frame is drawn
    ASSERT_TRUE(renderer().ReadScreenPixels(screen));
    // At 10 pixels per unit x = -2 lands on pixel 30. Green at pixel 20, the place of x = -3,
    // would mean the frame was drawn before Update.
    EXPECT_TRUE(NearColor(screen.GetPixel(30, 50), Color(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(NearColor(screen.GetPixel(20, 50), Color::Black()));
    runtime_->Step();
    ASSERT_TRUE(renderer().ReadScreenPixels(screen));
    EXPECT_TRUE(NearColor(screen.GetPixel(40, 50), Color(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(NearColor(screen.GetPixel(30, 50), Color::Black()));
    EXPECT_EQ(renderer().Stats().drawCalls, 1);

    runtime_->RemoveHook(hook);
    // With the cube inactive a newly drawn frame would be black here, so green at pixel 40 can
    // only be left over from the previous frame.
    cube->GetNode()->SetActive(false);
    runtime_->Step();
    ASSERT_TRUE(renderer().ReadScreenPixels(screen));
    EXPECT_TRUE(NearColor(screen.GetPixel(40, 50), Color(0.0f, 1.0f, 0.0f)))
        << "nothing draws without the hook";
}

}  // namespace
}  // namespace engine::testing
