/*
 * Paints cube faces texel by texel and wraps them in materials. A blank face comes from the style
 * alone; a labelled one is a copy of it with glyphs from the font's pages blended on top. Number
 * materials get a texture each, while the far-view materials share one. ModelMaterials::Create
 * gathers both sets and adds the plain colour material.
 */
#include "game/NumberMaterials.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Kelvane {

namespace {

// Linear blend of each channel, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped
// here.
engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The light face with a rim that darkens towards the edge over the outer 6% of the side.
void PaintFace(engine::Texture& texture, const NumberMaterialStyle& style) {
    const int size = texture.Width();
    // At least one texel, so the division by rim below stays valid on small textures; 128 texels
    // give 7.68.
    const float rim = std::max(1.0f, static_cast<float>(size) * 0.06f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance from the texel's centre to the nearest side. With a rim of 7.68 the
            // outermost texel is at 0.5, so t is about 0.93; the ninth is at 8.5, where t clamps
            // to 0 and the plain face colour remains.
            const float toEdge = static_cast<float>(std::min({x, y, size - 1 - x, size - 1 - y})) + 0.5f;
            const float t = std::clamp(1.0f - toEdge / rim, 0.0f, 1.0f);
            texture.SetPixel(x, y, Mix(style.faceColor, style.edgeColor, t));
        }
    }
}

// Glyph coverage laid over the face, the text's ink box centred. Glyph bitmaps land texel
// for texel: the layout is made at the pixel size it is drawn at.
void PaintLabel(engine::Texture& texture, const NumberMaterialStyle& style, engine::Font& font,
                const std::string& label) {
    const int size = texture.Width();
    // Two digits fill about 70% of the face's width, one digit is as tall: large enough to
    // read on a phone when a cube is a few dozen pixels wide.
    const int pixelSize = std::max(8, static_cast<int>(std::lround(static_cast<float>(size) * 0.62f)));
    // A 128-texel face lays its label out at 79 pixels (79.36 rounded).
    const engine::TextLayout layout = font.Layout(label, pixelSize, 0.0f);
    // A label without glyphs leaves the face as it is; front() below needs at least one quad.
    if (layout.quads.empty()) {
        return;
    }
    engine::Vec2 lo = layout.quads.front().min;
    engine::Vec2 hi = layout.quads.front().max;
    for (const engine::GlyphQuad& q : layout.quads) {
        lo = glm::min(lo, q.min);
        hi = glm::max(hi, q.max);
    }
    // Subtracting lo cancels the layout's own offset. With size 128 and ink from 3 to 83, the
    // origin is (128 - 80) / 2 - 3 = 21, so the ink covers 24 to 104 with equal margins.
    // Whole-texel origins keep the glyphs unscaled and sharp.
    const int originX =
        static_cast<int>(std::lround((static_cast<float>(size) - (hi.x - lo.x)) * 0.5f - lo.x));
    const int originY =
        static_cast<int>(std::lround((static_cast<float>(size) - (hi.y - lo.y)) * 0.5f - lo.y));
    for (const engine::GlyphQuad& q : layout.quads) {
        const engine::Texture& page = *font.Pages().at(static_cast<std::size_t>(q.page));
        // Texture coordinates go back to texel positions in the page; rounding absorbs float error
        // that truncation could turn into a shift of one texel.
        const int pageX = static_cast<int>(std::lround(q.uvMin.x * static_cast<float>(page.Width())));
        const int pageY = static_cast<int>(std::lround(q.uvMin.y * static_cast<float>(page.Height())));
        const int w = static_cast<int>(q.max.x - q.min.x);
        const int h = static_cast<int>(q.max.y - q.min.y);
        for (int dy = 0; dy < h; ++dy) {
            for (int dx = 0; dx < w; ++dx) {
                const int tx = originX + static_cast<int>(q.min.x) + dx;
                const int ty = originY + static_cast<int>(q.min.y) + dy;
                // Glyph parts that fall outside the face are cropped, as with a label too wide for
                // it.
                if (tx < 0 || ty < 0 || tx >= size || ty >= size) {
                    continue;
                }
                // The page's alpha is the glyph's coverage; partly covered texels mix with what
                // the face already holds, which gives smooth edges.
                const float coverage = page.GetPixel(pageX + dx, pageY + dy).a;
                if (coverage > 0.0f) {
                    texture.SetPixel(tx, ty, Mix(texture.GetPixel(tx, ty), style.numberColor, coverage));
                }
            }
        }
    }
}

engine::Texture BlankFace(const NumberMaterialStyle& style) {
    // Faces are never smaller than 16 texels a side, whatever the style asks for.
    const int size = std::max(16, style.textureSize);
    engine::Texture face(size, size, engine::TextureFormat::RGB8);
    PaintFace(face, style);
    return face;
}

engine::TexturePtr Labelled(const engine::Texture& face, const NumberMaterialStyle& style, engine::Font* font,
                            const std::string& label) {
    auto texture = std::make_shared<engine::Texture>(face);
    // With no font or an empty label the copy stays a plain face.
    if (font != nullptr && !label.empty()) {
        PaintLabel(*texture, style, *font, label);
    }
    texture->MarkChanged();
    return texture;
}

}  // namespace

engine::TexturePtr NumberMaterials::FaceTexture(const NumberMaterialStyle& style, engine::Font* font,
                                                const std::string& label) {
    return Labelled(BlankFace(style), style, font, label);
}

std::vector<engine::MaterialPtr> NumberMaterials::CreateNumberMaterials(const NumberMaterialStyle& style,
                                                                        engine::Font* font) {
    if (font == nullptr) {
        engine::Log::Error("Number materials: no font, the cube faces show no numbers");
    }
    std::vector<engine::MaterialPtr> materials;
    // A negative count would become a huge size in the cast; as 0 it reserves nothing, and the
    // loop below does not run.
    materials.reserve(static_cast<std::size_t>(std::max(0, style.count)));
    // The face under the numbers is painted once; each number is laid over a copy.
    const engine::Texture face = BlankFace(style);
    // The position in the vector is the colour index, so order matters: index 0 holds "number1"
    // and shows 1.
    for (int i = 0; i < style.count; ++i) {
        const std::string number = std::to_string(i + 1);
        materials.push_back(engine::Material::Create("number" + number, engine::Color::White(),
                                                     Labelled(face, style, font, number)));
    }
    return materials;
}

std::vector<engine::MaterialPtr> NumberMaterials::CreateFarViewMaterials(const NumberMaterialStyle& style) {
    std::vector<engine::MaterialPtr> materials;
    // One picture serves every far-view material: they never change colour.
    const engine::TexturePtr face = FaceTexture(style, nullptr, {});
    // A count of zero or less gives an empty vector.
    for (int i = 0; i < style.farViewCount; ++i) {
        materials.push_back(
            engine::Material::Create("farView" + std::to_string(i + 1), engine::Color::White(), face));
    }
    return materials;
}

// A null font is passed on as it is: the number faces come out plain, and the far-view faces use
// no font anyway.
ModelMaterials ModelMaterials::Create(const NumberMaterialStyle& style, engine::Font* font) {
    ModelMaterials materials;
    materials.colorMaterial = engine::Material::Create("color");
    materials.numberMaterials = NumberMaterials::CreateNumberMaterials(style, font);
    materials.farViewMaterials = NumberMaterials::CreateFarViewMaterials(style);
    return materials;
}

}  // namespace Kelvane
