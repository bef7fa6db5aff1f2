/*
 * Checks that CameraController holds the camera at its start offset from the player, and that a
 * shake ends exactly there again.
 */
#include "camera/CameraController.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace Kelvane;

namespace {

TEST(CameraController, ShakeJittersWithinItsAmountForAThirdOfASecondThenReturns) {
    engine::Runtime rt{1.0 / 30.0};
    engine::Node* player = rt.ActiveScene().CreateNode("player");
    player->SetPosition({1, 0, 0});
    engine::Node* cam = rt.ActiveScene().CreateNode("camera");
    cam->SetPosition({1, 2, -3});
    auto* shake = cam->AddComponent<CameraController>();
    shake->playerTransform = player;
    // Runs before the player moves, so the offset is still {0, 2, -3}; added to {5, 0, 0} it gives
    // {5, 2, -3}.
    rt.Step();

    player->SetPosition({5, 0, 0});
    shake->FixPosition();
    const engine::Vec3 rest{5, 2, -3};
    EXPECT_EQ(cam->Position(), rest) << "keeps its start offset from the player";

    shake->ShakeCamera();
    int shakenFrames = 0;
    bool moved = false;
    // The cap of 100 frames ends the loop if the camera never comes back.
    while (cam->Position() != rest && shakenFrames < 100) {
        EXPECT_LE(glm::distance(cam->Position(), rest), shake->shakeAmount + 1e-5f);
        moved = true;
        ++shakenFrames;
        rt.Step();
    }
    EXPECT_TRUE(moved);
    // 0.1 s of shake time used up at 0.3 s per second: 10 frames at 30 per second.
    EXPECT_NEAR(shakenFrames, 10, 1);
    rt.Step();
    EXPECT_EQ(cam->Position(), rest);
}

}  // namespace
