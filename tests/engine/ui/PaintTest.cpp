/*
 * Steps the runtime and checks the draw commands that UI widgets leave in the current UiDrawList.
 * Widgets are laid out in canvas units around the centre of a 540 x 960 window at scale 0.5, and
 * the expected values are in window pixels, so sizes are halved and offset from (270, 480). The
 * tests cover painter order, partial fills, corner radii and mask clipping, the last also for the
 * pointer.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Node.h"
#include "engine/core/UiDrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"

namespace engine::test {
namespace {

class PaintTest : public UiFixture {
protected:
    Image* AddImage(const std::string& name, Vec2 size, Color color, Node* parent = nullptr) {
        Image* image = AddRect(name, size, {0, 0}, parent)->AddComponent<Image>();
        image->color = color;
        return image;
    }
    // Hides the fixture's pointer-driven Frame. The reference points into the live list, so
    // commands must be read before the next call replaces them.
    const std::vector<UiDrawCommand>& Frame() {
        runtime.Step();
        return UiDrawList::Current().Commands();
    }
};

TEST_F(PaintTest, FrameDrawsActiveWidgetsInPainterOrderInWindowPixels) {
    Image* back = AddImage("Back", {400, 400}, Color(1, 0, 0, 1));
    // A child paints after its parent and before the parent's next sibling, which gives Back,
    // Front, Last; the inactive Hidden adds no command.
    AddImage("Front", {100, 100}, Color(0, 1, 0, 1), &back->node());
    Image* hidden = AddImage("Hidden", {100, 100}, Color(0, 0, 1, 1));
    AddImage("Last", {50, 50}, Color(1, 1, 0, 1));
    hidden->node().SetActive(false);
    const auto& cmds = Frame();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(cmds[1].color, Color(0, 1, 0, 1));
    EXPECT_EQ(cmds[2].color, Color(1, 1, 0, 1));
    // 400 units are 200 pixels, so the rectangle reaches 100 pixels each way from (270, 480).
    EXPECT_EQ(cmds[0].min, Vec2(170, 380));
    EXPECT_EQ(cmds[0].max, Vec2(370, 580));
    // The list is rebuilt each frame, not appended to.
    EXPECT_EQ(Frame().size(), 3u);
    canvas->node().SetActive(false);
    EXPECT_TRUE(Frame().empty());
}

// Expected pixel rectangle and texture coordinates for one fill method and origin.
struct FillCase {
    FillMethod method;
    FillOrigin origin;
    Vec2 min, max, uvMin, uvMax;
};

class FillTest : public PaintTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, FilledImageShowsItsShareOfRectAndSprite) {
    const FillCase c = GetParam();
    auto texture = std::make_shared<Texture>(200, 100, TextureFormat::RGBA8);
    Image* bar = AddImage("Bar", {400, 200}, Color::White());  // pixels 170..370 x 430..530
    bar->sprite = Sprite::Create(texture);
    bar->type = ImageType::Filled;
    bar->fillMethod = c.method;
    bar->fillOrigin = c.origin;
    // A quarter of the 200-pixel width is 50 pixels, so a horizontal fill from Start spans x 170
    // to 220 and u 0 to 0.25. From End it keeps the last quarter, 320 to 370 and u 0.75 to 1.
    // Sprite and rectangle are cut alike, so the picture is not squeezed.
    bar->fillAmount = 0.25f;
    const auto& cmds = Frame();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].texture, texture);
    EXPECT_EQ(cmds[0].min, c.min);
    EXPECT_EQ(cmds[0].max, c.max);
    EXPECT_EQ(cmds[0].uvMin, c.uvMin);
    EXPECT_EQ(cmds[0].uvMax, c.uvMax);
    // An empty fill gives no command at all, not one of zero size.
    bar->fillAmount = 0.0f;
    EXPECT_TRUE(Frame().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fills, FillTest,
    ::testing::Values(
        FillCase{FillMethod::Horizontal, FillOrigin::Start, {170, 430}, {220, 530}, {0, 0}, {0.25f, 1}},
        FillCase{FillMethod::Horizontal, FillOrigin::End, {320, 430}, {370, 530}, {0.75f, 0}, {1, 1}},
        FillCase{FillMethod::Vertical, FillOrigin::Start, {170, 430}, {370, 455}, {0, 0}, {1, 0.25f}},
        FillCase{FillMethod::Vertical, FillOrigin::End, {170, 505}, {370, 530}, {0, 0.75f}, {1, 1}}));

TEST_F(PaintTest, RoundedPanelRadiusScalesAndIsCappedAtHalfTheShortSide) {
    Image* panel = AddImage("Panel", {400, 100}, Color::White());
    panel->cornerRadius = 40.0f;
    EXPECT_FLOAT_EQ(Frame()[0].cornerRadius, 20.0f);
    panel->cornerRadius = 500.0f;
    // 500 units would be 250 pixels, but the short side is 50 pixels, so the radius stops at 25.
    EXPECT_FLOAT_EQ(Frame()[0].cornerRadius, 25.0f);
}

TEST_F(PaintTest, MaskClipsAndDropsWhatLiesOutside) {
    Image* mask = AddImage("Mask", {200, 200}, Color::White());
    mask->node().AddComponent<RectMask>();
    Node* inner = AddRect("Inner", {0, 0}, {0, 0}, &mask->node());
    inner->AddComponent<Image>();
    // Inner is 150 pixels wide, x 195 to 345, and so sticks out of the mask's 220 to 320 on both
    // sides. It must be drawn with a clip rectangle.
    inner->GetComponent<RectTransform>()->sizeDelta = {300, 100};
    Image* outside = AddImage("Outside", {50, 50}, Color::White(), &mask->node());
    // An offset of 500 units puts this image 250 pixels to the right, wholly outside the mask, so
    // its command is dropped.
    outside->node().GetComponent<RectTransform>()->anchoredPosition = {500, 0};
    const auto& cmds = Frame();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_FALSE(cmds[0].clipMax.x > cmds[0].clipMin.x);  // the mask's own image is not clipped
    EXPECT_EQ(cmds[1].clipMin, Vec2(220, 430));
    EXPECT_EQ(cmds[1].clipMax, Vec2(320, 530));
    // The pointer cannot reach the clipped-off part either.
    EXPECT_TRUE(EventSystem::IsPointerOverUI({300, 480}));
    // With the mask's own image out of the hit test, only Inner can answer: x = 300 is inside the
    // mask, while x = 340 is on Inner but clipped away.
    mask->raycastTarget = false;
    EXPECT_TRUE(EventSystem::IsPointerOverUI({300, 480}));
    EXPECT_FALSE(EventSystem::IsPointerOverUI({340, 480}));
}

}  // namespace
}  // namespace engine::test
