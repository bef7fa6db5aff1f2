/*
 * Checks how a colour group records its paints, merges painted cubes into larger meshes and
 * completes. A test opens a model from a list of cube counts per group, paints through the
 * fixture, and compares the group's own lists with the record in Model::currentData. Merging and
 * destruction take effect during a frame, so those tests step the runtime before looking.
 */
#include <gtest/gtest.h>

#include "engine/core/MeshRenderer.h"
#include "painting/OpenedModel.h"

using namespace Kelvane;
using engine::Color;

namespace {

// A node without a renderer counts as off, so callers can ask about any child.
bool RendererOn(const engine::Node* node) {
    const auto* renderer = node->GetComponent<engine::MeshRenderer>();
    return renderer != nullptr && renderer->Enabled();
}

// Turns handles into plain pointers in the same order, so a whole list can be compared at once.
std::vector<engine::Node*> Nodes(const std::vector<engine::Handle<engine::Node>>& handles) {
    std::vector<engine::Node*> out;
    for (const auto& h : handles) {
        out.push_back(h.Get());
    }
    return out;
}

using ColorGroups = OpenedModel;

}  // namespace

TEST_F(ColorGroups, EachPaintAppendsOneIndexToTheRecordAndOneNodeToTheMergeListInOrder) {
    Open({5, 2});
    ColorController& group = Group(0);
    ASSERT_EQ(group.currentColor, group.originalColor) << "a fresh record leaves the colour to set-up";
    // The cubes are painted out of index order, so a list sorted by index would fail the checks
    // below.
    Paint(0, 3);
    Paint(0, 0);
    Paint(0, 4);

    const ColoredObject& entry = Model::currentData->listColorObject->at(0);
    EXPECT_EQ(entry.listColored, (std::vector<int>{3, 0, 4}));
    EXPECT_EQ(entry.paintedColor, group.originalColor) << "the first paint stores the colour";
    EXPECT_EQ(group.paintedObject, (std::vector<int>{3, 0, 4}));
    EXPECT_EQ(group.currentColoredObject.listColored, entry.listColored);
    EXPECT_EQ(Nodes(group.coloredObject),
              (std::vector<engine::Node*>{CubeNode(0, 3), CubeNode(0, 0), CubeNode(0, 4)}));
    EXPECT_EQ(group.count, 3);
    EXPECT_EQ(group.listCubeRemains.size(), 2u);
    // Cubes 1 and 2 are left, and the first of them is returned.
    EXPECT_EQ(group.CubeLeft(), CubeNode(0, 1));
    EXPECT_TRUE(Model::currentData->listColorObject->at(1).listColored->empty()) << "other entries untouched";
}

TEST_F(ColorGroups, CompletingTheSelectedGroupDrawsItAsOneMeshAndSelectsTheNextColour) {
    Open({3, 2, 2});
    CountColors();
    ColorController& group = Group(0);
    const engine::Node* node = group.GetNode();
    // Makes sure the LOD group starts enabled; otherwise finding it disabled later would prove
    // nothing.
    ASSERT_TRUE(group.lodGroup->Enabled());

    PaintAll(0);
    EXPECT_TRUE(group.bePainted);
    EXPECT_FALSE(group.isActiveLOD);
    EXPECT_FALSE(group.lodGroup->Enabled());
    const auto* own = node->GetComponent<engine::MeshRenderer>();
    EXPECT_TRUE(own->Enabled());
    EXPECT_EQ(own->sharedMaterial, game.player->colorMaterial);
    EXPECT_EQ(own->EffectiveColor(), group.currentColor);
    // The group's own renderer now draws everything, so a child still drawing would show the same
    // cubes twice.
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        EXPECT_FALSE(RendererOn(node->GetChild(i))) << "child " << node->GetChild(i)->Name();
    }
    EXPECT_EQ(game.player->colorIndexRemain, (std::vector<int>{1, 2}));
    EXPECT_EQ(game.player->currentColorIndex, 1);
    EXPECT_EQ(game.player->currentColorObject.Get(), root->GetChild(1));
    EXPECT_TRUE(Group(1).showRemain);

    // A group completed while another colour is selected (a bomb's last cube) leaves the
    // selection alone.
    for (int c = 0; c < 2; ++c) {
        // These two calls paint a cube without going through the selection: one shows it, the
        // other takes it off the group's remaining list. The second cube empties that list and
        // completes the group.
        CubeNode(2, c)->GetComponent<CubeController>()->ActiveObject();
        Group(2).RemoveFromList(CubeNode(2, c), false, false);
    }
    EXPECT_TRUE(Group(2).bePainted);
    EXPECT_EQ(game.player->colorIndexRemain, (std::vector<int>{1}));
    EXPECT_EQ(game.player->currentColorIndex, 1);
}

TEST_F(ColorGroups, CompletionDestroysTheMergedMeshesOfThePaint) {
    // Two paints are now enough for a merge, so three cubes cover both a merge and the completion
    // after it.
    game.manager->countCombineMesh = 2;
    Open({3});
    Paint(0, 0);
    Paint(0, 1);
    rt.Step();
    ASSERT_EQ(Group(0).tempMeshObjects.size(), 1u);
    // A handle, not a pointer, because it can still be tested after its node is destroyed.
    const engine::Handle<engine::Node> merged = Group(0).tempMeshObjects[0];
    Paint(0, 2);
    rt.Step();
    EXPECT_FALSE(merged) << "destroyed at the end of the completing frame";
    EXPECT_TRUE(Group(0).tempMeshObjects.empty());
}

TEST_F(ColorGroups, ReopeningMergesTheRestoredCubesOfAPartlyPaintedGroupInOneBatch) {
    Open({60, 4});
    for (int c = 0; c < 55; ++c) {
        Paint(0, c);
    }
    // The save must come before the old model is destroyed, and the step lets that destruction
    // finish before the same model is opened again.
    game.player->SaveGame();
    engine::Destroy(root);
    rt.Step();

    Open({60, 4});
    ColorController& group = Group(0);
    EXPECT_EQ(group.listCubeRemains.size(), 5u);
    ASSERT_EQ(group.tempMeshObjects.size(), 1u)
        << "the restored cubes merge on the first frame without touches";
    EXPECT_TRUE(group.coloredObject.empty());
    const auto* mesh = group.tempMeshObjects[0]->GetComponent<engine::MeshFilter>()->mesh.get();
    // 55 * 3 * 4 is 660 positions, which shows that all the restored cubes are in the one mesh.
    EXPECT_EQ(mesh->positions.size(), 55u * 3 * 4);
}

TEST_F(ColorGroups, QuittingSetsTheNumberMaterialOfUnfinishedGroupsBackToWhite) {
    Open({2, 2});
    PaintAll(1);
    const Color selected(1, 0.5f, 0, 1);
    std::vector<engine::MaterialPtr> numbers;
    for (int g = 0; g < 2; ++g) {
        numbers.push_back(engine::Material::Create("number", selected));
        // Set after group 1 is painted, since completing a group gives its renderer another
        // material. Each group gets its own, so the two results can be told apart.
        Group(g).GetNode()->GetComponent<engine::MeshRenderer>()->sharedMaterial = numbers.back();
    }
    rt.Quit();
    EXPECT_EQ(numbers[0]->color, Color::White());
    EXPECT_EQ(numbers[1]->color, selected) << "a complete group keeps its material";
}
