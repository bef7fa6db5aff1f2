/*
 * Checks how LODGroup chooses a level for a camera and hides the renderers of the other levels.
 * MakeGroup builds a red cube for levels 0 and 1 and a blue one for level 2 in the same place, so
 * the centre pixel tells which level was drawn. Other tests ask for the screen height and active
 * level directly, without rendering. The last one clones a group and checks that the copy controls
 * its own cubes.
 */
#include "engine/render/LODGroup.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/RenderFixture.h"

namespace engine::testing {
namespace {

MaterialPtr Unlit(Color color) {
    auto material = Material::Create("unlit", color);
    material->shading = Shading::Unlit;
    return material;
}

using LODGroupTest = RenderTest;

// The colour group's arrangement: level 0 and 1 show the numbered surface, level 2 the far
// view, which the camera never picks by itself (its height is 0, reached by nothing drawn).
struct Group {
    LODGroup* lod;
    MeshRenderer* numbers;
    MeshRenderer* far;
};

// Both cubes have the same size and position, so only hiding decides which is seen. The renderers
// are made before the group, because SetLODs refers to them.
Group MakeGroup(Scene& scene, float size) {
    Node* node = scene.CreateNode("Group");
    auto* numbers = node->CreateChild("LODObjectOrg");
    numbers->SetLocalScale(Vec3(size));
    numbers->AddComponent<MeshFilter>(Mesh::Cube());
    auto* numbersRenderer = numbers->AddComponent<MeshRenderer>(Unlit(Color(1.0f, 0.0f, 0.0f)));
    auto* far = node->CreateChild("LODObject");
    far->SetLocalScale(Vec3(size));
    far->AddComponent<MeshFilter>(Mesh::Cube());
    auto* farRenderer = far->AddComponent<MeshRenderer>(Unlit(Color(0.0f, 0.0f, 1.0f)));
    auto* lod = node->AddComponent<LODGroup>();
    // Heights fall from level to level, and the first one reached wins. The red renderer is listed
    // twice, so hiding level 0 must not hide it while level 1 is active.
    lod->SetLODs({{LODGroup::kDefaultTransitionHeight, {numbersRenderer}},
                  {0.0001f, {numbersRenderer}},
                  {0.0f, {farRenderer}}});
    return {lod, numbersRenderer, farRenderer};
}

TEST_F(LODGroupTest, ForcedLevelShowsItsRendererAndHidesTheOthers) {
    AddCamera();
    Group group = MakeGroup(scene(), 4.0f);
    // The group's height is 4 / (2 * 5) = 0.4 of the screen. Whether that picks level 0 or 1 does
    // not matter, as both show red.
    EXPECT_TRUE(NearColor(Pixel(*RenderScreen(), 50, 50), Color(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(renderer().Stats().drawCalls, 1);

    group.lod->ForceLOD(2);
    EXPECT_TRUE(NearColor(Pixel(*RenderScreen(), 50, 50), Color(0.0f, 0.0f, 1.0f)));
    // One call shows that the red cube was left out, not merely covered by the blue one.
    EXPECT_EQ(renderer().Stats().drawCalls, 1);

    group.lod->ForceLOD(1);
    EXPECT_TRUE(NearColor(Pixel(*RenderScreen(), 50, 50), Color(1.0f, 0.0f, 0.0f)));

    group.lod->ForceLOD(-1);
    group.lod->SetEnabled(false);  // a disabled group hides nothing
    RenderScreen();
    EXPECT_EQ(renderer().Stats().renderers, 2);

    group.lod->SetEnabled(true);
    group.lod->ForceLOD(2);
    // The forced level must outlast the node being switched off and on, along with the hiding that
    // follows from it.
    group.lod->GetNode()->SetActive(false);
    group.lod->GetNode()->SetActive(true);
    EXPECT_TRUE(NearColor(Pixel(*RenderScreen(), 50, 50), Color(0.0f, 0.0f, 1.0f)))
        << "a group enabled again hides the other levels again";
    EXPECT_EQ(renderer().Stats().renderers, 1);
}

TEST_F(LODGroupTest, CameraPicksTheLevelFromTheGroupsScreenHeight) {
    Camera* camera = AddCamera();
    Group group = MakeGroup(scene(), 1.0f);
    struct Case {
        float orthographicSize;
        int level;
    };
    // Height on screen = 1 / (2 * size): 1.0 and 0.625 reach level 0; 0.1 only level 1; the
    // far view only below 0.0001, farther than the game ever zooms out.
    for (Case c :
         {Case{0.5f, 0}, Case{0.8f, 0}, Case{0.9f, 1}, Case{5.0f, 1}, Case{4999.0f, 1}, Case{5001.0f, 2}}) {
        // 0.8 gives 0.625 and 0.9 gives about 0.556, so the first threshold lies between them.
        // 4999 gives just over 0.0001 and 5001 just under, which tests both sides of the second.
        camera->orthographicSize = c.orthographicSize;
        EXPECT_EQ(group.lod->ActiveLOD(*camera), c.level) << c.orthographicSize;
    }
    camera->orthographicSize = 5.0f;
    EXPECT_FLOAT_EQ(group.lod->ScreenRelativeHeight(*camera), 0.1f);

    // Perspective: the height the camera sees at the group's distance.
    camera->orthographic = false;
    camera->fieldOfView = 90.0f;
    // At distance 0.5 a 90 degree view is 2 * 0.5 * tan(45°) = 1 unit high, exactly the height of
    // the cube, so the ratio is 1.
    camera->node().SetPosition({0.0f, 0.0f, -0.5f});
    EXPECT_NEAR(group.lod->ScreenRelativeHeight(*camera), 1.0f, 1e-4f);
    EXPECT_EQ(group.lod->ActiveLOD(*camera), 0);

    // Above every height but the last, nothing drawn when the last level is not 0.
    auto lods = group.lod->GetLODs();
    lods.back().screenRelativeTransitionHeight = 0.05f;
    lods[1].screenRelativeTransitionHeight = 0.1f;
    group.lod->SetLODs(lods);
    camera->orthographic = true;
    // The height is now 1 / 2000 = 0.0005, below the last level's 0.05, so no level applies and
    // the result is -1.
    camera->orthographicSize = 1000.0f;
    EXPECT_EQ(group.lod->ActiveLOD(*camera), -1);
}

TEST_F(LODGroupTest, HeightFollowsChangesOfTheLevelMeshes) {
    Camera* camera = AddCamera();
    Group group = MakeGroup(scene(), 1.0f);
    // A separate copy is edited, so the mesh from Mesh::Cube() keeps its shape. Both levels use
    // the copy, so no unchanged mesh takes part in the group's size.
    auto mesh = std::make_shared<Mesh>(*Mesh::Cube());
    group.numbers->node().GetComponent<MeshFilter>()->mesh = mesh;
    group.far->node().GetComponent<MeshFilter>()->mesh = mesh;
    EXPECT_FLOAT_EQ(group.lod->ScreenRelativeHeight(*camera), 0.1f);
    for (Vec3& p : mesh->positions) {
        p *= 3.0f;
    }
    // The positions were edited in place, and MarkChanged announces it. The cube is now 3 units
    // high in a view of 10, hence 0.3.
    mesh->MarkChanged();
    EXPECT_FLOAT_EQ(group.lod->ScreenRelativeHeight(*camera), 0.3f);
    // Only the red cube grows, to 3 * 2 = 6 units, while the blue one stays at 3: the larger
    // renderer sets the group's height.
    group.numbers->node().SetLocalScale(Vec3(2.0f));
    EXPECT_FLOAT_EQ(group.lod->ScreenRelativeHeight(*camera), 0.6f);
}

TEST_F(LODGroupTest, InstantiatedGroupPointsAtItsOwnRenderers) {
    AddCamera();
    Group original = MakeGroup(scene(), 4.0f);
    // Forced before cloning, so blue on the screen at the end also shows that the copy took over
    // the forced level.
    original.lod->ForceLOD(2);
    original.lod->GetNode()->SetPosition({0.0f, 20.0f, 0.0f});  // out of view
    Node* copy = scene().Instantiate(*original.lod->GetNode());
    copy->SetPosition({0.0f, 0.0f, 0.0f});
    auto* lod = copy->GetComponent<LODGroup>();
    ASSERT_NE(lod, nullptr);
    // References inside the cloned tree must be turned to the copy's own children. Otherwise the
    // copy would steer the original's cubes and leave its own alone.
    EXPECT_EQ(lod->GetLODs()[2].renderers[0].Get(), copy->Find("LODObject")->GetComponent<MeshRenderer>());
    EXPECT_TRUE(NearColor(Pixel(*RenderScreen(), 50, 50), Color(0.0f, 0.0f, 1.0f)));
}

}  // namespace
}  // namespace engine::testing
