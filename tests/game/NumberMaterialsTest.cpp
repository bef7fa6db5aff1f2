/*
 * Checks the textures painted for numbered cubes by measuring their pixels instead of comparing
 * them with stored images. A helper finds the box around all dark texels of a face; one test uses
 * it for size and position of the numbers, the other for which materials carry a number at all.
 */
#include "game/NumberMaterials.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Kelvane;

namespace {

struct InkBox {
    int count = 0;
    // The minimums start above and the maximums below any real coordinate, so the first dark texel
    // sets all four. Without one, the box is meaningless and only `count` may be read.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// Texels nearer the number colour than the face colour.
InkBox FindInk(const engine::Texture& texture, const NumberMaterialStyle& style) {
    // Only red is compared, which needs a number colour with less red than the face. The threshold
    // is halfway between the two.
    const float threshold = (style.faceColor.r + style.numberColor.r) * 0.5f;
    InkBox box;
    for (int y = 0; y < texture.Height(); ++y) {
        for (int x = 0; x < texture.Width(); ++x) {
            if (texture.GetPixel(x, y).r < threshold) {
                ++box.count;
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y);
                box.maxY = std::max(box.maxY, y);
            }
        }
    }
    return box;
}

}  // namespace

TEST(NumberMaterials, NumbersAreLargeCentredAndClearOfTheRim) {
    const std::shared_ptr<engine::Font> font = engine::Font::Default();
    ASSERT_NE(font, nullptr);
    const NumberMaterialStyle style;
    const int size = style.textureSize;
    for (const std::string label : {"1", "7", "12", "88"}) {
        const engine::TexturePtr face = NumberMaterials::FaceTexture(style, font.get(), label);
        const InkBox ink = FindInk(*face, style);
        ASSERT_GT(ink.count, 0) << label;
        // Both ends of the box are dark texels, hence the + 1: rows 10 to 12 are three rows.
        const int height = ink.maxY - ink.minY + 1;
        EXPECT_GE(height, size * 40 / 100) << label;  // readable when a cube is a few dozen pixels
        EXPECT_LE(ink.maxX - ink.minX + 1, size * 85 / 100) << label;
        // The centre may be off by up to 3 texels, since glyph shapes are not symmetrical.
        EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, size / 2.0, 3.0) << label;
        EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, size / 2.0, 3.0) << label;
        const int rim = size * 6 / 100;
        EXPECT_GT(ink.minX, rim) << label;
        EXPECT_LT(ink.maxX, size - 1 - rim) << label;
    }
}

TEST(NumberMaterials, OneWhiteMaterialPerColourIndexAndPlainFarViews) {
    NumberMaterialStyle style;
    style.count = 5;
    style.farViewCount = 2;
    const ModelMaterials materials = ModelMaterials::Create(style, engine::Font::Default().get());
    ASSERT_EQ(materials.numberMaterials.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const engine::Material& m = *materials.numberMaterials[i];
        EXPECT_EQ(m.name, "number" + std::to_string(i + 1));
        EXPECT_EQ(m.color, engine::Color::White());
        ASSERT_NE(m.texture, nullptr);
        EXPECT_GT(FindInk(*m.texture, style).count, 0);
        if (i > 0) {
            // Neighbouring materials must differ in their pixels, not just in their names.
            EXPECT_NE(m.texture->Pixels(), materials.numberMaterials[i - 1]->texture->Pixels());
        }
    }
    ASSERT_EQ(materials.farViewMaterials.size(), 2u);
    for (const engine::MaterialPtr& far : materials.farViewMaterials) {
        // No texel falls below the threshold, so even the darker rim does not count as ink.
        EXPECT_EQ(FindInk(*far->texture, style).count, 0);
        const engine::Color middle = far->texture->GetPixel(style.textureSize / 2, style.textureSize / 2);
        EXPECT_EQ(middle.R8(), style.faceColor.R8());
        EXPECT_EQ(middle.B8(), style.faceColor.B8());
    }
    // The rim is darker than the middle, so neighbouring cubes read as tiles.
    const engine::Texture& face = *materials.farViewMaterials[0]->texture;
    EXPECT_LT(face.GetPixel(0, style.textureSize / 2).r,
              face.GetPixel(style.textureSize / 2, style.textureSize / 2).r);
}
