/*
 * Checks a single cube: how it takes a colour, shows its faces when painted and drops the faces
 * that can't be seen. The fixture builds the game scene first, because the tests expect the cube's
 * renderers to use the player's shared colour material, and OneCube then adds a model of one group
 * with one cube. Colours are read back as each renderer's effective colour.
 */
#include <gtest/gtest.h>

#include <cassert>

#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "game/GameScene.h"
#include "painting/CubeController.h"
#include "painting/ModelTemplate.h"

using namespace Kelvane;
using engine::Color;
using engine::MeshRenderer;

namespace {

MeshRenderer& RendererOf(const engine::Node* node) {
    auto* renderer = node->GetComponent<MeshRenderer>();
    assert(renderer != nullptr);
    return *renderer;
}

struct Cubes : FreshRun {
    // Declared before `game`, so the runtime is made first and destroyed last.
    engine::Runtime rt{0.1};
    GameScene game;
    engine::Node* root = nullptr;

    void SetUp() override {
        FreshRun::SetUp();
        game.Build(rt.ActiveScene());
    }
    CubeController* OneCube(int faces) {
        const auto asset = BuildModelTemplate(ModelShape({1}, faces));
        root = rt.ActiveScene().Instantiate(*asset);
        // The first child of the root is the colour group, and the group's first child is the
        // cube.
        return root->GetChild(0)->GetChild(0)->GetComponent<CubeController>();
    }
};

}  // namespace

TEST_F(Cubes, ChangeColorColoursEveryFaceQuadAndThenTheCubeThroughTheSharedMaterial) {
    CubeController* cube = OneCube(3);
    MeshRenderer* own = &RendererOf(cube->GetNode());
    engine::MaterialPropertyBlock marked;
    // The marker is put on the cube's own renderer only. It would be lost if ChangeColor began
    // with an empty block, and missing from the cube's stored block if a face quad were handled
    // last.
    marked.SetColor("_Marker", Color::White());
    own->SetPropertyBlock(marked);

    const Color red(1, 0, 0, 1);
    cube->ChangeColor(red);
    ASSERT_EQ(cube->faces->ChildCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const MeshRenderer& quad = RendererOf(cube->faces->GetChild(i));
        EXPECT_EQ(quad.sharedMaterial, game.player->colorMaterial);
        EXPECT_EQ(quad.EffectiveColor(), red);
    }
    EXPECT_EQ(own->sharedMaterial, game.player->colorMaterial);
    EXPECT_EQ(own->EffectiveColor(), red);
    EXPECT_TRUE(own->PropertyBlock().HasColor("_Marker")) << "the renderer's block is read, then changed";
    EXPECT_TRUE(cube->materialPropertyBlock.HasColor("_Marker")) << "the cube's own renderer comes last";
    EXPECT_TRUE(cube->hasChangeColor);
    // One reference is the player's own and four belong to the renderers, three quads and the
    // cube. A copy for any of them would lower the count.
    EXPECT_EQ(game.player->colorMaterial.use_count(), 1 + 4) << "shared by the four renderers, never copied";
}

TEST_F(Cubes, InitialSettingColoursOnlyOnce) {
    CubeController* cube = OneCube(1);
    // This flag lets InitialSetting apply the colour, and the call clears it, so the second call
    // below must leave the picked colour alone.
    cube->isCurrentRender = true;
    cube->InitialSetting();
    MeshRenderer* own = &RendererOf(cube->GetNode());
    EXPECT_EQ(own->EffectiveColor(), cube->color);
    EXPECT_FALSE(cube->isCurrentRender);
    const Color picked(0, 0, 1, 1);
    cube->ChangeColor(picked);
    cube->InitialSetting();
    EXPECT_EQ(own->EffectiveColor(), picked);
}

TEST_F(Cubes, ActiveObjectShowsTheFacesAndKeepsTheCubeRendererOff) {
    CubeController* cube = OneCube(2);
    EXPECT_FALSE(cube->faces->ActiveSelf());
    cube->ActiveObject();
    EXPECT_TRUE(cube->hasColored);
    EXPECT_TRUE(cube->faces->ActiveSelf());
    // The face quads draw the painted cube, so its own renderer has to stay off.
    EXPECT_FALSE(RendererOf(cube->GetNode()).Enabled());
    EXPECT_EQ(RendererOf(cube->faces->GetChild(0)).EffectiveColor(), cube->color);
}

TEST_F(Cubes, FindVisibleFaceDestroysHiddenQuadsAfterTheLoopAndKeepsUnknownNames) {
    CubeController* cube = OneCube(6);
    cube->faces->CreateChild("decal");
    // Only the up and right directions are visible, which match the quads named top and right; the
    // other four must go.
    cube->visibleFaces = {{0, 1, 0}, {1, 0, 0}};
    cube->FindVisibleFace();
    EXPECT_EQ(cube->faces->ChildCount(), 7u) << "destruction waits for the end of the frame";
    // A hidden quad is switched off at once, although it stays a child until the frame ends.
    EXPECT_FALSE(cube->faces->Find("left")->ActiveSelf());
    rt.Step();
    std::vector<std::string> left;
    for (std::size_t i = 0; i < cube->faces->ChildCount(); ++i) {
        left.push_back(cube->faces->GetChild(i)->Name());
    }
    // The survivors keep their order, and "decal" stays because it isn't the name of a face.
    EXPECT_EQ(left, (std::vector<std::string>{"top", "right", "decal"}));
}
