#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

// A camera's straight view of each side of a cube: yaw/pitch and the direction it looks.
TEST(MathConventions, StraightViewsOfTheSides) {
    struct Case {
        float pitch, yaw;
        Vec3 looks;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 1}},     // looks forward, at the cube's back side
        {0, 180, {0, 0, -1}},  // at the forward side
        {0, 90, {1, 0, 0}},    // at the left side
        {0, 270, {-1, 0, 0}},  // at the right side
        {90, 0, {0, -1, 0}},   // down, at the top
        {-90, 0, {0, 1, 0}},   // up, at the bottom
    };
    for (const Case& c : cases) {
        ExpectNear(EulerToQuat({c.pitch, c.yaw, 0}) * kForward, c.looks);
    }
}

TEST(MathConventions, EulerReadsBackInZeroTo360) {
    const Vec3 cases[] = {{30, 45, 0}, {-30, -45, 0}, {10, 200, 20}, {0, 359, 0}};
    for (Vec3 e : cases) {
        const Vec3 back = QuatToEuler(EulerToQuat(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        ExpectNear(EulerToQuat(back) * kForward, EulerToQuat(e) * kForward);
        ExpectNear(EulerToQuat(back) * kUp, EulerToQuat(e) * kUp);
    }
    ExpectNear(QuatToEuler(EulerToQuat({-30, -45, 0})), {330, 315, 0});
}

TEST(MathConventions, PitchTurnsForwardDownAndComposesBeforeYaw) {
    ExpectNear(AngleAxis(90, kRight) * kForward, {0, -1, 0});
    // Pitch first, then yaw about world y: the view stays level-symmetric.
    const Vec3 d = EulerToQuat({45, 90, 0}) * kForward;
    ExpectNear(d, {0.7071f, -0.7071f, 0});
}
