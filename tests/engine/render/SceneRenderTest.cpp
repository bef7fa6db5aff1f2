/*
 * Draws small scenes through the whole renderer and checks both the pixels and the counts in
 * Stats. Each test fills the fixture's scene, calls RenderScreen and samples points worked out
 * from world positions at 10 pixels per unit around (50, 50). Several tests change the scene and
 * draw again, which would reveal anything stale kept from the frame before. The counts show what
 * pixels cannot, such as batching or whether a renderer was culled.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/CombineMeshes.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/ScenePass.h"

namespace engine::testing {
namespace {

// Keeps the fixed light out of the result, so a pixel can be compared directly with the material's
// colour.
MaterialPtr Unlit(Color color) {
    auto material = Material::Create("unlit", color);
    material->shading = Shading::Unlit;
    return material;
}

using SceneRenderTest = RenderTest;

TEST_F(SceneRenderTest, CubeAppearsInItsColourWhereTheCameraProjectsIt) {
    AddCamera(Color(0.0f, 0.0f, 1.0f));
    const Color orange(1.0f, 0.4f, 0.2f);
    AddCube(Unlit(orange), {2.5f, -1.0f, 0.0f});  // covers pixels x 65..85, y 30..50
    const auto screen = RenderScreen();
    EXPECT_TRUE(NearColor(Pixel(*screen, 75, 40), orange));
    EXPECT_TRUE(NearColor(Pixel(*screen, 66, 31), orange));
    EXPECT_TRUE(NearColor(Pixel(*screen, 84, 49), orange));
    // (25, 40) would be hit if x were mirrored and (75, 60) if y were flipped. 63 and 87 lie two
    // pixels outside the left and right edges.
    for (auto [x, y] : {std::pair{25, 40}, {75, 60}, {75, 20}, {63, 40}, {87, 40}, {50, 50}}) {
        EXPECT_TRUE(NearColor(Pixel(*screen, x, y), Color(0.0f, 0.0f, 1.0f))) << x << ", " << y;
    }
    EXPECT_EQ(renderer().Stats().drawCalls, 1);
    EXPECT_EQ(renderer().Stats().triangles, 12);
}

TEST_F(SceneRenderTest, LitFacesAreShadedByTheFixedLight) {
    Camera* camera = AddCamera();
    AddCube(Material::Create("lit", Color(1.0f, 0.5f, 1.0f)), {0.0f, 0.0f, 0.0f}, 4.0f);
    struct Case {
        Vec3 position;
        Vec3 euler;
        Vec3 faceNormal;
    };
    // From the front the camera sees the face whose normal is -z; from above, the top (+y).
    for (Case c : {Case{{0, 0, -10}, {0, 0, 0}, {0, 0, -1}}, Case{{0, 10, 0}, {90, 0, 0}, {0, 1, 0}},
                   Case{{10, 0, 0}, {0, -90, 0}, {1, 0, 0}}}) {
        // Each position is 10 units from the cube, against the viewing direction, so the cube
        // stays centred and one face fills the middle of the screen.
        camera->node().SetPosition(c.position);
        camera->node().SetEulerAngles(c.euler);
        // The light direction points towards the light: a face turned to it gets the most diffuse
        // light, and one turned away is clamped to 0 and keeps only the ambient part.
        const float shade =
            ScenePass::kAmbient +
            ScenePass::kDiffuse * std::max(glm::dot(c.faceNormal, ScenePass::LightDirection()), 0.0f);
        EXPECT_TRUE(NearColor(Pixel(*RenderScreen(), 50, 50), Color(shade, 0.5f * shade, shade)))
            << c.faceNormal.x;
    }
}

TEST_F(SceneRenderTest, PropertyBlockColoursOneSharedMaterialPerRenderer) {
    AddCamera();
    auto shared = Unlit(Color(1.0f, 0.0f, 0.0f));
    MeshRenderer* left = AddCube(shared, {-2.5f, 0.0f, 0.0f});
    AddCube(shared, {2.5f, 0.0f, 0.0f});
    MaterialPropertyBlock block;
    block.SetColor(kColorProperty, Color(0.0f, 1.0f, 0.0f));
    // The block overrides the colour for this renderer alone. The right cube has none and must
    // keep the material's red, although both are drawn in the same call.
    left->SetPropertyBlock(block);

    auto screen = RenderScreen();
    EXPECT_TRUE(NearColor(Pixel(*screen, 25, 50), Color(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(NearColor(Pixel(*screen, 75, 50), Color(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(renderer().Stats().drawCalls, 1) << "one mesh and one material make one instanced call";

    // A second colour on the same renderer shows that the instance colours are not held over from
    // the first frame, and the shared material must still be red afterwards.
    block.SetColor(kColorProperty, Color(0.2f, 0.6f, 1.0f));
    left->SetPropertyBlock(block);
    screen = RenderScreen();
    EXPECT_TRUE(NearColor(Pixel(*screen, 25, 50), Color(0.2f, 0.6f, 1.0f)));
    EXPECT_TRUE(NearColor(Pixel(*screen, 75, 50), Color(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(shared->color, Color(1.0f, 0.0f, 0.0f));
}

TEST_F(SceneRenderTest, HiddenThingsAreNotDrawn) {
    AddCamera();
    auto red = Unlit(Color(1.0f, 0.0f, 0.0f));
    AddCube(red, {-2.5f, 0.0f, 0.0f})->SetEnabled(false);
    AddCube(red, {2.5f, 0.0f, 0.0f})->GetNode()->SetActive(false);
    Node* parent = scene().CreateNode("Parent");
    MeshRenderer* child = AddCube(red, {0.0f, 2.5f, 0.0f});
    // The child itself stays active, so it is hidden only through its inactive parent.
    child->GetNode()->SetParent(parent);
    parent->SetActive(false);
    AddCube(nullptr, {0.0f, -2.5f, 0.0f});
    // Outside the view: to the right, and behind the camera.
    AddCube(red, {7.0f, 0.0f, 0.0f});
    // This cube spans z from -13 to -11, behind the camera at -10. It lies on the view's axis, so
    // drawing it by mistake could show at (50, 50).
    AddCube(red, {0.0f, 0.0f, -12.0f});
    // Just inside the right edge: drawn.
    AddCube(red, {5.5f, 0.0f, 0.0f});
    const auto screen = RenderScreen();
    for (auto [x, y] : {std::pair{25, 50}, {75, 50}, {50, 75}, {50, 25}, {50, 50}}) {
        EXPECT_TRUE(NearColor(Pixel(*screen, x, y), Color::Black())) << x << ", " << y;
    }
    // The cube at x = 5.5 spans 4.5 to 6.5 and the view ends at 5, so only pixels from 95 on show
    // it.
    EXPECT_TRUE(NearColor(Pixel(*screen, 97, 50), Color(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(renderer().Stats().renderers, 1);
    // Only the two cubes outside the view count as culled. The disabled, inactive and
    // material-less ones appear in neither count.
    EXPECT_EQ(renderer().Stats().culled, 2);
}

TEST_F(SceneRenderTest, ChangedMeshesAndTexturesAreUploadedAgain) {
    AddCamera();
    auto mesh = std::make_shared<Mesh>(*Mesh::Cube());
    auto texture = std::make_shared<Texture>(2, 2, TextureFormat::RGB8);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            // All four texels get the same colour, so the result does not depend on UVs or
            // filtering.
            texture->SetPixel(x, y, Color(1.0f, 1.0f, 0.0f));
        }
    }
    auto material = Material::Create("textured", Color(0.5f, 1.0f, 1.0f), texture);
    material->shading = Shading::Unlit;
    Node* node = scene().CreateNode("Cube");
    node->SetLocalScale(Vec3(2.0f));
    node->AddComponent<MeshFilter>(mesh);
    node->AddComponent<MeshRenderer>(material);

    auto screen = RenderScreen();
    // Yellow (1, 1, 0) times the tint (0.5, 1, 1) gives (0.5, 1, 0).
    EXPECT_TRUE(NearColor(Pixel(*screen, 50, 50), Color(0.5f, 1.0f, 0.0f))) << "texture times tint";

    for (Vec3& p : mesh->positions) {
        p.x += 1.5f;  // 3 world units to the right at scale 2
    }
    // Mesh and texture are edited in place and keep their identity, so MarkChanged is what tells
    // the renderer that its uploaded data is out of date.
    mesh->MarkChanged();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            texture->SetPixel(x, y, Color(0.0f, 1.0f, 1.0f));
        }
    }
    texture->MarkChanged();
    screen = RenderScreen();
    // The cube now covers x from 70 to 90, so the centre is empty. At 80, cyan times the tint
    // stays cyan, since its red is already 0.
    EXPECT_TRUE(NearColor(Pixel(*screen, 50, 50), Color::Black()));
    EXPECT_TRUE(NearColor(Pixel(*screen, 80, 50), Color(0.0f, 1.0f, 1.0f)));
}

TEST_F(SceneRenderTest, TransparentRenderersBlendOverOpaqueOnesFarToNear) {
    AddCamera();
    // The red backdrop covers pixels 20 to 80 both ways, behind both panes of glass.
    AddCube(Unlit(Color(1.0f, 0.0f, 0.0f)), {0.0f, 0.0f, 5.0f}, 6.0f);
    auto glass = Unlit(Color(1.0f, 1.0f, 1.0f, 0.5f));
    glass->transparent = true;
    // The wide pane covers x from 10 to 90 but y only from 40 to 60, so (30, 50) sees it without
    // the blue cube and (50, 75) sees bare red.
    AddCube(glass, {0.0f, 0.0f, -2.0f}, 2.0f)->GetNode()->SetLocalScale({8.0f, 2.0f, 0.5f});
    MeshRenderer* blue = AddCube(glass, {0.0f, 0.0f, -3.0f}, 2.0f);
    MaterialPropertyBlock block;
    block.SetColor(kColorProperty, Color(0.0f, 0.0f, 1.0f, 0.5f));
    blue->SetPropertyBlock(block);
    const auto screen = RenderScreen();
    // Half white over red: 0.5 * (1, 1, 1) + 0.5 * (1, 0, 0) = (1, 0.5, 0.5).
    EXPECT_TRUE(NearColor(Pixel(*screen, 30, 50), Color(1.0f, 0.5f, 0.5f), 3));  // white glass over red
    // Blue glass is nearer, so it is blended last: (1, .5, .5) halfway to blue.
    EXPECT_TRUE(NearColor(Pixel(*screen, 50, 50), Color(0.5f, 0.25f, 0.75f), 3));
    EXPECT_TRUE(NearColor(Pixel(*screen, 50, 75), Color(1.0f, 0.0f, 0.0f)));
}

TEST_F(SceneRenderTest, TransparentTiesBlendInTreeOrderAsTheTreeChanges) {
    AddCamera();
    const auto glass = [](Color color) {
        auto material = Unlit(color);
        material->transparent = true;
        return material;
    };
    // At the same depth the one later in the tree blends last, over the other.
    MeshRenderer* red = AddCube(glass(Color(1.0f, 0.0f, 0.0f, 0.5f)), {0.0f, 0.0f, 0.0f});
    MeshRenderer* blue = AddCube(glass(Color(0.0f, 0.0f, 1.0f, 0.5f)), {0.0f, 0.0f, 0.0f});
    // Red over black leaves (0.5, 0, 0); half of that plus half of blue is (0.25, 0, 0.5).
    // Swapping the order swaps red and blue, so the pixel shows which was blended last.
    const Color blueOverRed(0.25f, 0.0f, 0.5f);
    const Color redOverBlue(0.5f, 0.0f, 0.25f);
    EXPECT_TRUE(NearColor(Pixel(*RenderScreen(), 50, 50), blueOverRed, 3));

    // Only the place in the tree changes, not depth or material, so the draw order must be worked
    // out again from the tree.
    red->GetNode()->SetAsLastSibling();
    EXPECT_TRUE(NearColor(Pixel(*RenderScreen(), 50, 50), redOverBlue, 3));

    blue->SetEnabled(false);
    EXPECT_TRUE(NearColor(Pixel(*RenderScreen(), 50, 50), Color(0.5f, 0.0f, 0.0f), 3));
    blue->SetEnabled(true);
    EXPECT_TRUE(NearColor(Pixel(*RenderScreen(), 50, 50), redOverBlue, 3)) << "back in its place, first";

    // The holder is created last and so comes after red. Blue moves under it and is hidden at
    // first, then returns in a new place, blending over red.
    Node* holder = scene().CreateNode("Holder");
    holder->SetActive(false);
    blue->GetNode()->SetParent(holder);
    EXPECT_TRUE(NearColor(Pixel(*RenderScreen(), 50, 50), Color(0.5f, 0.0f, 0.0f), 3));
    holder->SetActive(true);
    EXPECT_TRUE(NearColor(Pixel(*RenderScreen(), 50, 50), blueOverRed, 3)) << "now after red in the tree";
    EXPECT_EQ(renderer().Stats().renderers, 2);
}

TEST_F(SceneRenderTest, MalformedMeshIsReportedAndSkipped) {
    AddCamera();
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Index 7 points past the three vertices. The frame must go on without this mesh, with an
    // error logged and no draw call made.
    mesh->indices = {0, 1, 7};
    Node* node = scene().CreateNode("Broken");
    node->AddComponent<MeshFilter>(mesh);
    node->AddComponent<MeshRenderer>(Unlit(Color::White()));
    LogCapture log;
    RenderScreen();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "malformed"));
    EXPECT_EQ(renderer().Stats().drawCalls, 0);
}

TEST_F(SceneRenderTest, CombinedColourGroupsDrawInOneCallEach) {
    AddCamera();
    std::vector<CombineInstance> parts;
    for (int i = 0; i < 4; ++i) {
        // The centres are x = -3, -1, 1 and 3, which land on pixels 20, 40, 60 and 80.
        Mat4 m = glm::translate(Mat4(1.0f), Vec3(-3.0f + 2.0f * static_cast<float>(i), 0.0f, 0.0f));
        parts.push_back({Mesh::Cube(), m});
    }
    Node* group = scene().CreateNode("newMesh");
    group->AddComponent<MeshFilter>(CombineMeshes(parts));
    group->AddComponent<MeshRenderer>(Unlit(Color(0.0f, 1.0f, 0.0f)));
    const auto screen = RenderScreen();
    for (int x : {20, 40, 60, 80}) {
        EXPECT_TRUE(NearColor(Pixel(*screen, x, 50), Color(0.0f, 1.0f, 0.0f))) << x;
    }
    EXPECT_TRUE(NearColor(Pixel(*screen, 50, 60), Color::Black()));
    // The four cubes are now one mesh on one renderer, so a single call draws all 4 * 12 = 48
    // triangles.
    EXPECT_EQ(renderer().Stats().drawCalls, 1);
    EXPECT_EQ(renderer().Stats().triangles, 48);
}

}  // namespace
}  // namespace engine::testing
