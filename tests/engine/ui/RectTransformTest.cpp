#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Node.h"

namespace engine::test {
namespace {

void ExpectRect(const UiRect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

struct ScreenCase {
    int width;
    int height;
    float match;
    float scale;  // expected pixels per reference unit
    bool expand = false;
};

class LayoutTest : public UiFixture, public ::testing::WithParamInterface<ScreenCase> {};

// A corner button, a stretched panel with a centred child and a scaled badge: every pixel
// rect must follow the canvas scale and the window's shape.
TEST_P(LayoutTest, AnchoredRectsFollowTheWindow) {
    const ScreenCase c = GetParam();
    Screen::SetSize(c.width, c.height);
    canvas->matchWidthOrHeight = c.match;
    canvas->expand = c.expand;
    ASSERT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    const float s = c.scale;
    const Vec2 window{static_cast<float>(c.width), static_cast<float>(c.height)};

    auto* corner = AddRect("Corner", {200, 100})->GetComponent<RectTransform>();
    corner->anchorMin = corner->anchorMax = {1.0f, 1.0f};
    corner->pivot = {1.0f, 1.0f};
    corner->anchoredPosition = {-20.0f, -30.0f};
    ExpectRect(corner->PixelRect(), window - Vec2{220, 130} * s, window - Vec2{20, 30} * s);

    Node* panel = AddRect("Panel", {0, 0});
    panel->GetComponent<RectTransform>()->SetStretch(10.0f);
    ExpectRect(panel->GetComponent<RectTransform>()->PixelRect(), Vec2{10 * s}, window - Vec2{10 * s});

    auto* child = AddRect("Child", {100, 50}, {30, 0}, panel)->GetComponent<RectTransform>();
    const Vec2 centre = window * 0.5f + Vec2{30 * s, 0};
    ExpectRect(child->PixelRect(), centre - Vec2{50, 25} * s, centre + Vec2{50, 25} * s);

    // Scaling a node about its bottom-left pivot keeps that corner and scales its children.
    Node* badge = AddRect("Badge", {100, 100}, {0, 0}, panel);
    auto* badgeRect = badge->GetComponent<RectTransform>();
    badgeRect->pivot = {0.0f, 0.0f};
    badge->SetLocalScale({2.0f, 2.0f, 1.0f});
    auto* dot = AddRect("Dot", {10, 10}, {0, 0}, badge)->GetComponent<RectTransform>();
    const Vec2 corner0 = window * 0.5f;
    ExpectRect(badgeRect->PixelRect(), corner0, corner0 + Vec2{200 * s});
    ExpectRect(dot->PixelRect(), corner0 + Vec2{90 * s}, corner0 + Vec2{110 * s});
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values(ScreenCase{1080, 1920, 0.0f, 1.0f},
                                           ScreenCase{540, 960, 0.0f, 0.5f},
                                           ScreenCase{720, 1600, 0.0f, 720.0f / 1080.0f},
                                           ScreenCase{1200, 1920, 1.0f, 1.0f},
                                           // halfway in log space between 0.5 (width) and 2 (height)
                                           ScreenCase{540, 3840, 0.5f, 1.0f},
                                           // expand: the height limits a landscape window, the
                                           // width a portrait one narrower than the reference
                                           ScreenCase{1280, 720, 0.0f, 720.0f / 1920.0f, true},
                                           ScreenCase{540, 1200, 1.0f, 0.5f, true}));

TEST(CanvasScale, DegenerateWindowKeepsUnitScale) {
    EXPECT_EQ(Canvas::ScaleFactorFor({1080, 1920}, 0.0f, {0, 0}), 1.0f);
    EXPECT_EQ(Canvas::ExpandScaleFor({1080, 1920}, {0, 0}), 1.0f);
}

}  // namespace
}  // namespace engine::test
