#include "app/cubepaint/CubeViews.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

using namespace Kelvane;

namespace {

// A camera placed as the orbit places it: rotation Euler(pitch, yaw, 0), looking along its
// forward axis at the origin from 3 units back.
struct Views : ::testing::Test {
    engine::Runtime rt{1.0 / 30.0};
    engine::Camera* camera = nullptr;

    void SetUp() override {
        engine::Screen::SetSize(540, 960);
        engine::Node* node = rt.ActiveScene().CreateNode("Main Camera");
        node->SetTag(engine::kMainCameraTag);
        camera = node->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 2.0f;
    }

    void Look(autoplay::Facing facing) {
        engine::Node* node = camera->GetNode();
        node->SetRotation(engine::EulerToQuat(engine::Vec3(facing.pitch, facing.yaw, 0)));
        node->SetPosition(-node->Forward() * 3.0f);
    }

    engine::Node* Cube(engine::Vec3 position) {
        engine::Node* cube = rt.ActiveScene().CreateNode("cube");
        cube->SetLocalPosition(position);
        cube->SetLocalScale(engine::Vec3(0.1f));
        cube->AddComponent<engine::BoxCollider>();
        return cube;
    }
};

}  // namespace

TEST_F(Views, EveryFacingTowardsASideLooksAtThatSide) {
    const engine::Vec3 sides[] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const engine::Vec3& side : sides) {
        const std::vector<autoplay::Facing> facings = autoplay::FacingsTowards(side);
        ASSERT_EQ(facings.size(), 2u);
        for (const autoplay::Facing& facing : facings) {
            Look(facing);
            // The camera looks against the side's outward direction: the side faces it.
            EXPECT_LT(glm::dot(camera->GetNode()->Forward(), side), -0.5f)
                << side.x << "," << side.y << "," << side.z << " yaw " << facing.yaw << " pitch "
                << facing.pitch;
        }
        Look(facings[1]);
        EXPECT_LT(glm::dot(camera->GetNode()->Forward(), side), -0.999f) << "straight on";
    }
}

TEST_F(Views, ACubeIsTouchedWhereItIsSeenFirstAndNotBehindAnother) {
    engine::Node* front = Cube({0, 0, -0.1f});
    engine::Node* back = Cube({0, 0, 0});
    engine::Node* aside = Cube({0.5f, 0, 0});
    rt.Step();
    Look({0, 0});  // looking along +z: `front` hides `back`
    const auto frontPoint = autoplay::TouchPoint(*camera, *front);
    ASSERT_TRUE(frontPoint);
    EXPECT_NEAR(frontPoint->x, 270.0f, 1.0f);
    EXPECT_NEAR(frontPoint->y, 480.0f, 1.0f);
    EXPECT_FALSE(autoplay::TouchPoint(*camera, *back));
    EXPECT_TRUE(autoplay::TouchPoint(*camera, *aside));

    Look({90, 0});  // from -x: `aside` is now behind `back`; `front` and `back` stand side by side
    EXPECT_TRUE(autoplay::TouchPoint(*camera, *back));
    EXPECT_FALSE(autoplay::TouchPoint(*camera, *aside));
    // A point on the hidden cube's far side that shows past the one in front.
    bool seen = false;
    for (const engine::Vec3& p : autoplay::SidePoints(*aside, {0, 1, 0})) {
        seen = seen || autoplay::SeenAt(*camera, *aside, p).has_value();
    }
    EXPECT_FALSE(seen) << "its top is edge-on from the side";
    Look({90, 60});
    seen = false;
    for (const engine::Vec3& p : autoplay::SidePoints(*aside, {0, 1, 0})) {
        seen = seen || autoplay::SeenAt(*camera, *aside, p).has_value();
    }
    EXPECT_TRUE(seen) << "from above its top shows past the cube in front";
}

TEST_F(Views, OffScreenCubesAreSeenButNotTouchable) {
    engine::Node* far = Cube({5.0f, 0, 0});  // the view is about 2.25 units wide
    rt.Step();
    Look({0, 0});
    EXPECT_TRUE(autoplay::SeenAt(*camera, *far));
    EXPECT_FALSE(autoplay::TouchPoint(*camera, *far));
}
