/*
 * Checks text layout through the draw commands it yields: a test sets fields on one shared label,
 * paints the interface and measures the quads against the label's rect. Preferred width is asked
 * of the label directly, without painting. The font tests at the end cover loading and UTF-8
 * decoding and use neither runtime nor canvas.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/UiDrawList.h"
#include "engine/ui/Text.h"

namespace engine::test {
namespace {

class TextTest : public UiFixture {
protected:
    TextTest() {
        // ADD_FAILURE records the failure without leaving the constructor, so the label is still
        // created and the test bodies can dereference it.
        if (Font::Default() == nullptr) {
            ADD_FAILURE() << "the interface font is missing; install fonts-dejavu-core";
        }
        label = AddRect("Label", {800, 200})->AddComponent<Text>();
        label->fontSize = 60;
    }
    std::vector<UiDrawCommand> Draw() {
        UiDrawList list;
        UiSystem::Paint(list);
        return list.Commands();
    }
    static UiRect Bounds(const std::vector<UiDrawCommand>& cmds) {
        // Starts inverted so that the first command replaces both corners. With no commands the
        // box stays inverted and its size is negative.
        UiRect r{Vec2{1e9f}, Vec2{-1e9f}};
        for (const auto& c : cmds) {
            r.min = glm::min(r.min, c.min);
            r.max = glm::max(r.max, c.max);
        }
        return r;
    }
    Text* label = nullptr;
};

TEST_F(TextTest, WidthGrowsWithTheTextAndTheFontSize) {
    float previous = 0.0f;
    // Each string extends the one before, so each width must beat the last; starting from 0 also
    // demands that "I" has a width at all.
    for (const char* s : {"I", "Il", "Ilo", "Ilo W", "Ilo Wor"}) {
        label->text = s;
        const float w = label->PreferredWidth();
        EXPECT_GT(w, previous) << s;
        previous = w;
    }
    label->fontSize = 120;
    // Here previous is the width of the longest string at size 60. If that was 200, size 120 must
    // give 380 to 420.
    EXPECT_NEAR(label->PreferredWidth(), 2.0f * previous, 0.1f * previous);
}

TEST_F(TextTest, GlyphsComeFromAnAtlasWithCoverage) {
    label->text = "Ab";
    const auto cmds = Draw();
    ASSERT_EQ(cmds.size(), 2u);
    for (const auto& c : cmds) {
        ASSERT_TRUE(c.texture);
        EXPECT_EQ(c.texture->Format(), TextureFormat::RGBA8);
        EXPECT_EQ(c.color, label->color);
        // The glyph's texels hold coverage: some opaque, some empty, colour white.
        int covered = 0;
        const Texture& t = *c.texture;
        // UVs are fractions of the atlas, so multiplying by its size gives texel bounds, with x1
        // and y1 exclusive. In an atlas 512 wide, a uvMin.x of 0.25 is column 128.
        const int x0 = static_cast<int>(c.uvMin.x * static_cast<float>(t.Width()));
        const int y0 = static_cast<int>(c.uvMin.y * static_cast<float>(t.Height()));
        const int x1 = static_cast<int>(c.uvMax.x * static_cast<float>(t.Width()));
        const int y1 = static_cast<int>(c.uvMax.y * static_cast<float>(t.Height()));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                covered += t.GetPixel(x, y).a > 0.5f ? 1 : 0;
                EXPECT_EQ(t.GetPixel(x, y).r, 1.0f);
            }
        }
        EXPECT_GT(covered, 0);
        EXPECT_LT(covered, (x1 - x0) * (y1 - y0));
        // The quad is as large as the glyph's texels (canvas scale, no node scale).
        EXPECT_NEAR(c.max.x - c.min.x, static_cast<float>(x1 - x0), 1e-3f);
    }
    EXPECT_LT(cmds[0].max.x, cmds[1].max.x);
}

struct AlignCase {
    TextAnchor anchor;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 top, 1 middle, 2 bottom
};

class TextAlignTest : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, SitsWhereTheAlignmentSays) {
    const AlignCase c = GetParam();
    label->text = "Hello";
    label->alignment = c.anchor;
    const UiRect box = label->node().GetComponent<RectTransform>()->PixelRect();
    const UiRect text = Bounds(Draw());
    const float slack = 6.0f;  // side bearings and the space between ascender and caps
    // Gaps between the glyph quads and the rect, one per side. Here y grows upwards, so the top
    // gap comes from the max corners.
    const float left = text.min.x - box.min.x;
    const float right = box.max.x - text.max.x;
    const float top = box.max.y - text.max.y;
    const float bottom = text.min.y - box.min.y;
    // The gap that the alignment closes: to one edge, or the difference of both (centred).
    const float horizontal[] = {left, left - right, right};
    const float vertical[] = {top, top - bottom, bottom};
    // Centred text has nearly equal gaps: with left 300 and right 297, column 1 compares 3 with
    // the slack of 6.
    EXPECT_NEAR(horizontal[c.column], 0.0f, slack);
    EXPECT_NEAR(vertical[c.row], 0.0f, 3 * slack);
    // Checked for each alignment: the text may stick out sideways by less than a pixel.
    EXPECT_GT(left, -1.0f);
    EXPECT_GT(right, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignTest,
                         ::testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 0},
                                           AlignCase{TextAnchor::MiddleCenter, 1, 1},
                                           AlignCase{TextAnchor::LowerRight, 2, 2},
                                           AlignCase{TextAnchor::UpperCenter, 1, 0}));

TEST_F(TextTest, WrapsAtSpacesToTheRectWidth) {
    label->node().GetComponent<RectTransform>()->sizeDelta = {300, 600};
    label->text = "one two three four five six";
    label->wrap = false;
    // The height of the unwrapped text is the yardstick; more than three times as much can only
    // come from several lines.
    const float oneLine = Bounds(Draw()).Size().y;
    label->wrap = true;
    const UiRect wrapped = Bounds(Draw());
    EXPECT_GT(wrapped.Size().y, 3.0f * oneLine);
    const UiRect box = label->node().GetComponent<RectTransform>()->PixelRect();
    EXPECT_GE(wrapped.min.x, box.min.x);
    EXPECT_LE(wrapped.max.x, box.max.x);
}

TEST(FontTest, MissingFileIsAnError) {
    LogCapture log;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/font.ttf"));
}

TEST(FontTest, DecodesUtf8AndReplacesBrokenSequences) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::u32string{U'a', U'\u00E9', U'\u20AC'}));
    EXPECT_EQ(DecodeUtf8("a\xC3"), (std::u32string{U'a', U'\uFFFD'}));
    // E2 announces three bytes, but 28 does not continue it, so E2 alone is replaced, 28 is read
    // afresh as a bracket and the stray A1 is replaced too.
    EXPECT_EQ(DecodeUtf8("\xE2\x28\xA1"), (std::u32string{U'\uFFFD', U'(', U'\uFFFD'}));
}

}  // namespace
}  // namespace engine::test
