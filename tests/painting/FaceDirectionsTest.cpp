/*
 * Checks that a FaceDirections set refuses a diagonal and an overlong axis, tolerates repeats, and
 * lists its axes in a fixed order.
 */
#include <gtest/gtest.h>

#include "painting/FaceDirections.h"

using engine::Vec3;
using Kelvane::FaceDirections;

TEST(FaceDirections, HoldsOnlyTheSixAxesAndListsThemInAxisOrder) {
    FaceDirections set{{1, 0, 0}, {0, 1, 0}};
    EXPECT_FALSE(set.Add(Vec3(0.7f, 0.7f, 0)));
    EXPECT_FALSE(set.Add(Vec3(0, 2, 0)));
    EXPECT_TRUE(set.Add(Vec3(0, 1, 0))) << "adding twice is harmless";
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.Contains(Vec3(1, 0, 0)));
    EXPECT_FALSE(set.Contains(Vec3(-1, 0, 0)));
    // The x axis went in first, yet y is listed first.
    EXPECT_EQ(set.ToVector(), (std::vector<Vec3>{{0, 1, 0}, {1, 0, 0}}));
    set.clear();
    EXPECT_TRUE(set.empty());
}
