/*
 * Renders frames with queued UI rectangles and checks single pixels of the result. Each test adds
 * a camera, fills the current UiDrawList, calls RenderScreen and then samples points chosen to lie
 * clearly inside or outside a shape. The list is shared state that the renderer drains, so
 * commands must be added before RenderScreen.
 */
#include <gtest/gtest.h>

#include "engine/core/UiDrawList.h"
#include "engine/render/RenderFixture.h"

namespace engine::testing {
namespace {

using UiRenderTest = RenderTest;

// Unlit shading keeps the cube's colour independent of lights, so the pixels behind the UI can be
// compared with a fixed value.
MaterialPtr Unlit(Color color) {
    auto material = Material::Create("unlit", color);
    material->shading = Shading::Unlit;
    return material;
}

UiDrawCommand Rect(Vec2 min, Vec2 max, Color color) {
    UiDrawCommand c;
    c.min = min;
    c.max = max;
    c.color = color;
    return c;
}

TEST_F(UiRenderTest, RectanglesDrawOverTheSceneInOrder) {
    AddCamera();
    AddCube(Unlit(Color(1.0f, 0.0f, 0.0f)), {}, 10.0f);  // fills the screen
    auto& list = UiDrawList::Current();
    list.Add(Rect({10, 10}, {40, 40}, Color(0.0f, 1.0f, 0.0f)));
    list.Add(Rect({30, 30}, {60, 60}, Color(0.0f, 0.0f, 1.0f)));        // over the first one
    // Blending white at alpha 0.5 over red gives 0.5 * 1 + 0.5 * 0 = 0.5 in green and blue, hence
    // the expected (1, 0.5, 0.5).
    list.Add(Rect({70, 70}, {90, 90}, Color(1.0f, 1.0f, 1.0f, 0.5f)));  // half transparent
    const auto screen = RenderScreen();
    EXPECT_TRUE(NearColor(Pixel(*screen, 20, 20), Color(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(NearColor(Pixel(*screen, 35, 35), Color(0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(NearColor(Pixel(*screen, 80, 80), Color(1.0f, 0.5f, 0.5f), 3));
    EXPECT_TRUE(NearColor(Pixel(*screen, 5, 50), Color(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(list.Commands().empty()) << "a drawn frame empties the list";
    EXPECT_EQ(renderer().Stats().uiCommands, 3);
}

TEST_F(UiRenderTest, RoundedCornersClipRectanglesAndGlyphCoverage) {
    AddCamera();
    auto& list = UiDrawList::Current();
    UiDrawCommand rounded = Rect({10, 10}, {50, 50}, Color::White());
    // The top-left corner arc is centred at (25, 25). Pixel (11, 11) is about 19.8 away, beyond
    // the radius of 15, so it is cut, while (30, 11) lies on the straight part of the edge.
    rounded.cornerRadius = 15.0f;
    list.Add(rounded);
    UiDrawCommand clipped = Rect({60, 10}, {90, 50}, Color::White());
    clipped.clipMin = {60, 10};
    clipped.clipMax = {75, 50};
    list.Add(clipped);
    // An RGBA glyph atlas: white texels whose alpha is the coverage; left half empty.
    auto atlas = std::make_shared<Texture>(2, 1, TextureFormat::RGBA8);
    atlas->SetPixel(0, 0, Color(1.0f, 1.0f, 1.0f, 0.0f));
    atlas->SetPixel(1, 0, Color(1.0f, 1.0f, 1.0f, 1.0f));
    // The two texels stretch over 40 pixels, so x = 13 samples the empty one and x = 47 the full
    // one, both well away from the seam at x = 30.
    UiDrawCommand glyph = Rect({10, 60}, {50, 90}, Color(1.0f, 1.0f, 0.0f));
    glyph.texture = atlas;
    list.Add(glyph);

    const auto screen = RenderScreen();
    EXPECT_TRUE(NearColor(Pixel(*screen, 30, 30), Color::White()));
    EXPECT_TRUE(NearColor(Pixel(*screen, 30, 11), Color::White())) << "edge middle stays";
    EXPECT_TRUE(NearColor(Pixel(*screen, 11, 11), Color::Black())) << "corner is cut";
    EXPECT_TRUE(NearColor(Pixel(*screen, 48, 48), Color::Black())) << "corner is cut";
    EXPECT_TRUE(NearColor(Pixel(*screen, 65, 30), Color::White()));
    EXPECT_TRUE(NearColor(Pixel(*screen, 85, 30), Color::Black())) << "outside the clip rectangle";
    EXPECT_TRUE(NearColor(Pixel(*screen, 13, 75), Color::Black()));
    EXPECT_TRUE(NearColor(Pixel(*screen, 47, 75), Color(1.0f, 1.0f, 0.0f)));
}

}  // namespace
}  // namespace engine::testing
