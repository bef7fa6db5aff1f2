#include "voxelizer/FaceList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "voxelizer/AssetFaceList.h"
#include "voxelizer/ModelAsset.h"

namespace Kelvane {
namespace {

using engine::Vec3;

bool SameBits(const Vec3& a, const Vec3& b) {
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

// Sides come back in the order added and to the bit, and show the quads of their directions;
// a side already in the list is kept again, as a sweep reaching a cube twice would record it.
TEST(FaceList, KeepsSidesInOrderToTheBitWithTheirQuads) {
    const std::vector<std::vector<Vec3>> lists = {
        {},
        {{0, 0, -1}},
        {{0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},  // every sweep's
        {{0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
    };
    for (const std::vector<Vec3>& faces : lists) {
        FaceList list;
        std::uint8_t quads = 0;
        for (const Vec3& f : faces) {
            EXPECT_TRUE(list.Add(f));
            for (std::size_t q = 0; q < kFaceQuads.size(); ++q) {
                quads = static_cast<std::uint8_t>(quads | (f == kFaceQuads[q].direction ? 1u << q : 0u));
            }
        }
        ASSERT_EQ(list.size(), faces.size());
        EXPECT_EQ(list.empty(), faces.empty());
        EXPECT_EQ(list.Quads(), quads);
        const std::vector<Vec3> back = list.ToVector();
        ASSERT_EQ(back.size(), faces.size());
        std::size_t i = 0;
        for (const Vec3& f : list) {
            EXPECT_TRUE(SameBits(f, faces[i])) << i;
            EXPECT_TRUE(SameBits(back[i], faces[i])) << i;
            EXPECT_TRUE(SameBits(list[i], faces[i])) << i;
            ++i;
        }
        EXPECT_EQ(i, faces.size());
        EXPECT_EQ(FaceList(faces), list);
    }
}

// Anything but an exact axis vector would not read back as it was given: it is refused, and
// so is a side past the capacity.
TEST(FaceList, RefusesOtherVectorsAndAFullList) {
    const std::vector<Vec3> refused = {
        {0, 0, 0}, {-0.0f, 1, 0}, {0, 0, -0.999999f}, {1, 1, 0}, {0, 2, 0}, {0.7071068f, 0.7071068f, 0},
    };
    for (const Vec3& v : refused) {
        FaceList list{{1, 0, 0}};
        EXPECT_FALSE(list.Add(v)) << v.x << " " << v.y << " " << v.z;
        EXPECT_EQ(list, FaceList({{1, 0, 0}}));
    }
    FaceList full;
    for (std::size_t i = 0; i < FaceList::kCapacity; ++i) {
        EXPECT_TRUE(full.Add(kFaceQuads[i % kFaceQuads.size()].direction));
    }
    EXPECT_FALSE(full.Add({0, 1, 0}));
    EXPECT_EQ(full.size(), FaceList::kCapacity);
    EXPECT_NE(FaceList({{0, 1, 0}, {1, 0, 0}}), FaceList({{1, 0, 0}, {0, 1, 0}}));
}

// A model file may hold any side vectors: each list keeps them as given, in order and to the
// bit, whether packed or not, and its copies are its own.
TEST(AssetFaceList, HoldsAnyVectorsInOrderToTheBit) {
    std::vector<Vec3> many;
    for (std::size_t i = 0; i < FaceList::kCapacity + 3; ++i) {
        many.push_back(kFaceQuads[i % kFaceQuads.size()].direction);
    }
    const std::vector<std::vector<Vec3>> lists = {
        {},
        {{0, 1, 0}, {0, 0, -1}},                                  // packed
        {{0, 1, 0}, {-0.0f, 0, 1}, {1, 0, 0}},                    // a -0 after a packed side
        {{0.6f, 0.8f, 0}, {0, 1, 0}},                             // odd from the first
        {{0, 0, 0}, {std::nanf(""), 0, 0}, {1e30f, -1e-30f, 2}},  // nothing like a side
        many,                                                     // past the packed capacity
    };
    for (const std::vector<Vec3>& faces : lists) {
        AssetFaceList list;
        for (const Vec3& f : faces) {
            list.push_back(f);
        }
        const AssetFaceList copy = list;
        for (const AssetFaceList* l : {&std::as_const(list), &copy}) {
            ASSERT_EQ(l->size(), faces.size());
            const std::vector<Vec3> back = l->ToVector();
            std::size_t i = 0;
            for (const Vec3& f : *l) {
                EXPECT_TRUE(SameBits(f, faces[i])) << i;
                EXPECT_TRUE(SameBits(back[i], faces[i])) << i;
                ++i;
            }
            EXPECT_EQ(i, faces.size());
        }
    }
    AssetFaceList a{{0.6f, 0.8f, 0}};
    AssetFaceList b = a;
    b.push_back({0, 1, 0});
    EXPECT_EQ(a.size(), 1u);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(AssetFaceList({{0, 1, 0}, {0, 0, 1}}) == AssetFaceList(FaceList{{0, 1, 0}, {0, 0, 1}}));
}

}  // namespace
}  // namespace Kelvane
