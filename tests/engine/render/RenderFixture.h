#pragma once
// One GL context and renderer for a whole test suite (making a context takes a while), with
// a fresh Runtime, and so a fresh scene, for every test. Tests skip only when no context can
// be made at all.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/MeshRenderer.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"

namespace engine::testing {

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kSize = 100;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    Scene& scene() { return runtime_->ActiveScene(); }
    Renderer& renderer() { return *renderer_; }

    // An orthographic camera at z = -10 looking along +z, showing y in -5..5 (and x in -5..5
    // on the square test screen): world (x, y) lands on pixel (50 + 10x, 50 + 10y).
    Camera* AddCamera(Color background = Color::Black());
    // A cube of side `size` at `position` drawn with `material`.
    MeshRenderer* AddCube(const MaterialPtr& material, Vec3 position, float size = 2.0f);

    // Renders a frame on the screen and returns what it shows.
    std::shared_ptr<Texture> RenderScreen();
    static Color Pixel(const Texture& texture, int x, int y) { return texture.GetPixel(x, y); }

    static inline std::unique_ptr<GlContext> context_;
    static inline std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Runtime> runtime_;
};

// Channels within `tolerance` (in 0..255 steps).
::testing::AssertionResult NearColor(Color actual, Color expected, int tolerance = 2);

}  // namespace engine::testing
