/*
 * Paints cubes of an opened model and checks how a ColorController joins them into merged meshes.
 * Paint() leaves a cube waiting in the group's list; the merge happens in a later frame step, once
 * 50 cubes wait and no finger is down. The second test bypasses that trigger and calls CombineMesh
 * directly to compare its two forms, face quads only or full cubes.
 */
#include <gtest/gtest.h>

#include "engine/core/MeshRenderer.h"
#include "painting/OpenedModel.h"

using namespace Kelvane;

namespace {

using Merging = OpenedModel;

// World-space bounds of a node's mesh as it is drawn.
engine::Bounds DrawnBounds(const engine::Node& node) {
    const auto& mesh = *node.GetComponent<engine::MeshFilter>()->mesh;
    engine::Bounds b = mesh.ComputeBounds();
    // Transforming just the two corners gives true bounds only while the node is neither rotated
    // nor mirrored; w = 1 lets its translation count.
    return {engine::Vec3(node.LocalToWorld() * engine::Vec4(b.min, 1)),
            engine::Vec3(node.LocalToWorld() * engine::Vec4(b.max, 1))};
}

}  // namespace

TEST_F(Merging, FiftyPaintedCubesMergeOnTheFirstFrameWithoutTouches) {
    Open({130});
    ColorController& group = Group(0);
    for (int c = 0; c < 49; ++c) {
        Paint(0, c);
    }
    rt.Step();
    EXPECT_TRUE(group.tempMeshObjects.empty()) << "49 cubes stay below the threshold";
    EXPECT_FALSE(group.startCombineMesh);

    HoldFinger(true);
    Paint(0, 49);
    // Read before any frame step: the 50th Paint() itself raises the flag, and the merge then
    // waits for the finger.
    EXPECT_TRUE(group.startCombineMesh);
    for (int c = 50; c < 120; ++c) {
        Paint(0, c);
        rt.Step();
    }
    EXPECT_TRUE(group.tempMeshObjects.empty()) << "no merge while a finger is down";
    EXPECT_EQ(group.coloredObject.size(), 120u);

    HoldFinger(false);
    rt.Step();
    ASSERT_EQ(group.tempMeshObjects.size(), 1u) << "the whole drag is one batch";
    EXPECT_TRUE(group.coloredObject.empty());
    EXPECT_EQ(group.count, 0);
    EXPECT_FALSE(group.startCombineMesh);

    const engine::Node& merged = *group.tempMeshObjects[0];
    EXPECT_EQ(merged.Name(), "newMesh");
    EXPECT_EQ(merged.Parent(), group.GetNode());
    const auto* renderer = merged.GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial, game.player->colorMaterial);
    EXPECT_EQ(renderer->EffectiveColor(), group.currentColor);
    EXPECT_EQ(merged.GetComponent<engine::MeshFilter>()->mesh->positions.size(), 120u * 3 * 4);
    // Runs past the merged 120 to include cubes 120 to 129, which were never painted and so must
    // draw nothing either.
    for (int c = 0; c < 130; ++c) {
        EXPECT_EQ(CubeNode(0, c)->GetChild(0)->ActiveSelf(), false) << "cube " << c;
        EXPECT_FALSE(CubeNode(0, c)->GetComponent<engine::MeshRenderer>()->Enabled());
    }
}

TEST_F(Merging, MergedMeshesDrawWhereTheirPartsStoodInBothForms) {
    Open({4});
    // Off the origin, so that mixing up local and world space would shift the bounds checked
    // below.
    root->SetPosition(engine::Vec3(3, 1, -2));
    ColorController& group = Group(0);
    for (int c = 0; c < 4; ++c) {
        Paint(0, c);
    }
    engine::Node* quad = CubeNode(0, 2)->GetChild(0)->GetChild(1);
    // One quad of twelve is switched off, leaving 11 * 4 = 44 vertices for the face form.
    quad->SetActive(false);
    const std::vector<engine::Handle<engine::Node>> cubes{CubeNode(0, 0), CubeNode(0, 3)};

    engine::Node* faces = group.CombineMesh(group.coloredObject, false);
    EXPECT_EQ(faces->GetComponent<engine::MeshFilter>()->mesh->positions.size(), (4u * 3 - 1) * 4)
        << "only active face quads";
    for (engine::Node* cube : {CubeNode(0, 0), CubeNode(0, 3)}) {
        cube->GetComponent<engine::MeshRenderer>()->SetEnabled(true);
    }
    engine::Node* full = group.CombineMesh(cubes, true);
    const auto& mesh = *full->GetComponent<engine::MeshFilter>()->mesh;
    EXPECT_EQ(mesh.positions.size(), 2u * 24);
    const engine::Bounds drawn = DrawnBounds(*full);
    // Cube 0 holds the low corner and cube 3 the high one, each reaching 0.05 from its centre.
    const engine::Vec3 low = CubeNode(0, 0)->Position() - engine::Vec3(0.05f);
    const engine::Vec3 high = CubeNode(0, 3)->Position() + engine::Vec3(0.05f);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(drawn.min[axis], low[axis], 1e-4f);
        EXPECT_NEAR(drawn.max[axis], high[axis], 1e-4f);
    }
    EXPECT_FALSE(CubeNode(0, 0)->GetComponent<engine::MeshRenderer>()->Enabled());
    EXPECT_FALSE(CubeNode(0, 3)->GetComponent<engine::MeshRenderer>()->Enabled());
    EXPECT_EQ(group.CombineMesh({}, false), nullptr);
}
