/*
 * Checks how a camera converts between world, screen and viewport coordinates, how it casts rays,
 * and how the main camera is chosen. The tests share a 200 x 100 pixel screen, twice as wide as
 * high, and a camera at (1, 2, -10) that looks along +z until turned. Expected values are worked
 * out by hand from that setup, and a turned camera is also compared with its own matrices. The z
 * of a screen or viewport point is its distance in front of the camera.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"

namespace engine {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(200, 100); }
    // Screen is set through static calls, so the size is put back for tests that run later.
    void TearDown() override { Screen::SetSize(540, 960); }

    // Both projections are configured and the flag picks one. orthographicSize is half the visible
    // height, so 2 shows 4 units, and the field of view is the vertical angle.
    Camera* MakeCamera(bool orthographic) {
        Node* node = runtime_.ActiveScene().CreateNode("Camera");
        node->SetPosition({1.0f, 2.0f, -10.0f});
        auto* camera = node->AddComponent<Camera>();
        camera->orthographic = orthographic;
        camera->orthographicSize = 2.0f;
        camera->fieldOfView = 90.0f;
        return camera;
    }

    Runtime runtime_;
};

TEST_F(CameraTest, OrthographicPointsMapBetweenScreenAndWorld) {
    Camera* camera = MakeCamera(true);
    // 200x100 pixels show 8 x 4 world units centred on (1, 2).
    ExpectNear(camera->WorldToScreenPoint({1.0f, 2.0f, 0.0f}), {100.0f, 50.0f, 10.0f});
    // x = 1 + 4 is the right edge, y = 2 + 2 the top edge, and the depth is 3 - (-10) = 13.
    ExpectNear(camera->WorldToScreenPoint({5.0f, 4.0f, 3.0f}), {200.0f, 100.0f, 13.0f});
    ExpectNear(camera->WorldToViewportPoint({-3.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 10.0f});
    // Pixel 150 of 200 is 0.75 of 8 units, so x = -3 + 6 = 3; pixel 25 of 100 gives y = 0 + 1.
    ExpectNear(camera->ScreenToWorldPoint({150.0f, 25.0f, 10.0f}), {3.0f, 1.0f, 0.0f});
    ExpectNear(camera->ViewportToWorldPoint({0.5f, 1.0f, 4.0f}), {1.0f, 4.0f, -6.0f});

    const Ray ray = camera->ScreenPointToRay({150.0f, 25.0f, 0.0f});
    ExpectNear(ray.direction, kForward);
    // The ray starts on the near plane, not at the camera.
    ExpectNear(ray.origin, {3.0f, 1.0f, -10.0f + camera->nearClipPlane});
}

TEST_F(CameraTest, PerspectivePointsFollowTheViewCone) {
    Camera* camera = MakeCamera(false);
    // 90 degrees vertically: at distance d the view is 2d high and 4d wide.
    ExpectNear(camera->ScreenToWorldPoint({200.0f, 100.0f, 5.0f}), {1.0f + 10.0f, 2.0f + 5.0f, -5.0f});
    ExpectNear(camera->WorldToScreenPoint({1.0f + 10.0f, 2.0f + 5.0f, -5.0f}), {200.0f, 100.0f, 5.0f});
    const Ray ray = camera->ScreenPointToRay({200.0f, 100.0f, 0.0f});
    // At the top right corner the view spreads 2 sideways and 1 up for each unit of depth.
    ExpectNear(ray.direction, glm::normalize(Vec3(2.0f, 1.0f, 1.0f)));
    ExpectNear(ray.origin, camera->ScreenToWorldPoint({200.0f, 100.0f, camera->nearClipPlane}));
}

TEST_F(CameraTest, TurnedCameraRoundTripsAndProjectsLikeItsMatrices) {
    for (bool orthographic : {true, false}) {
        Camera* camera = MakeCamera(orthographic);
        camera->node().SetEulerAngles({30.0f, 45.0f, 10.0f});
        for (Vec3 screen : {Vec3{10.0f, 90.0f, 3.0f}, Vec3{150.0f, 20.0f, 12.0f}}) {
            const Vec3 world = camera->ScreenToWorldPoint(screen);
            ExpectNear(camera->WorldToScreenPoint(world), screen, 1e-2f);
            // The GL projection puts the same point at the same pixel.
            const Vec4 clip = camera->ViewProjectionMatrix() * Vec4(world, 1.0f);
            // The division by w matters for the perspective camera, where w varies with depth.
            const Vec2 ndc = Vec2(clip) / clip.w;
            // Normalised coordinates run from -1 to 1, so half the width, 100, and half the
            // height, 50, turn them into pixels.
            EXPECT_NEAR((ndc.x + 1.0f) * 100.0f, screen.x, 1e-2f);
            EXPECT_NEAR((ndc.y + 1.0f) * 50.0f, screen.y, 1e-2f);
        }
        // A point straight ahead of a turned camera is on its forward axis.
        ExpectNear(camera->ViewportToWorldPoint({0.5f, 0.5f, 2.0f}),
                   camera->node().Position() + camera->node().Forward() * 2.0f);
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
    Camera* other = MakeCamera(true);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera(true);
    first->node().SetTag("MainCamera");
    Camera* second = MakeCamera(true);
    second->node().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    // Deactivating the node takes the camera out of the choice just as disabling the component
    // does.
    second->node().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), first);
    runtime_.ActiveScene().DestroyImmediate(first->GetNode());
    EXPECT_EQ(Camera::Main(), nullptr);
    // second still sits on an inactive node, so the list holds just the untagged camera.
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
    EXPECT_EQ(Camera::AllCameras().front(), other);
}

TEST_F(CameraTest, TargetTextureSetsThePixelSize) {
    Camera* camera = MakeCamera(true);
    EXPECT_EQ(camera->PixelWidth(), 200);
    // The target has the screen's 2:1 shape, so the view is unchanged and its centre moves to
    // pixel (32, 16).
    camera->targetTexture = RenderTexture::Create(64, 32);
    EXPECT_EQ(camera->PixelWidth(), 64);
    EXPECT_EQ(camera->PixelHeight(), 32);
    ExpectNear(camera->WorldToScreenPoint({1.0f, 2.0f, 0.0f}), {32.0f, 16.0f, 10.0f});
}

}  // namespace
}  // namespace engine
