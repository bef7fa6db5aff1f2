/*
 * Turns a label's string into glyph quads and emits them as draw commands. Emit asks LayoutAt for
 * a layout in font pixels, which is rebuilt only when the font, pixel size, wrap width or string
 * differs from the cached one, then aligns each line in the node's rect. Node scales enter only in
 * the final mapping to window pixels, so they leave the glyph size alone.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

int PixelSize(float fontSize, float canvasScale) {
    return static_cast<int>(std::lround(fontSize * canvasScale));
}

// 0, 0.5 or 1: where the text sits along an axis of its rect.
float HorizontalFactor(TextAnchor a) {
    // Each row of the enum runs left, centre, right, so the remainder is the column: MiddleRight
    // is 5, 5 % 3 = 2, factor 1.
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
float VerticalFactor(TextAnchor a) {
    // Rows run from the top down while y grows up, hence the flip: LowerLeft is 6, 6 / 3 = 2,
    // factor 0.
    return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

float CanvasScaleOf(const Node& node) {
    const auto* canvas = node.GetComponentInParent<Canvas>();
    return canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
}

}  // namespace

Font* Text::ResolveFont() {
    if (!font) {
        font = Font::Default();
    }
    return font.get();
}

const TextLayout& Text::LayoutAt(float canvasScale, float wrapWidth) {
    Font* f = ResolveFont();
    const int pixelSize = PixelSize(fontSize, canvasScale);
    // Without wrapping the width is left out of the key, so resizing the rect keeps the cached
    // layout.
    const float wrapKey = wrap ? wrapWidth : 0.0f;
    if (f != layoutFont_ || pixelSize != layoutPixelSize_ || wrapKey != layoutWrap_ || text != layoutText_) {
        layout_ = f != nullptr ? f->Layout(text, pixelSize, wrapKey) : TextLayout{};
        layoutFont_ = f;
        layoutPixelSize_ = pixelSize;
        layoutWrap_ = wrapKey;
        layoutText_ = text;
    }
    return layout_;
}

float Text::PreferredWidth() {
    const float scale = CanvasScaleOf(node());
    Font* f = ResolveFont();
    if (f == nullptr) {
        return 0.0f;
    }
    // Glyphs measure in canvas pixels: 300 pixels at scale 1.5 are 200 reference units.
    return f->MeasureLine(DecodeUtf8(text), PixelSize(fontSize, scale)) / scale;
}

void Text::Emit(UiDrawList& list, const UiVisit& visit) {
    const UiRect pixels = visit.placement.PixelRect();
    const Color c = DrawColor();
    if (text.empty() || c.a <= 0.0f || visit.clip.Hides(pixels)) {
        return;
    }
    // Font pixels to window pixels: only the node scales, as glyphs are made at canvas scale.
    const float k = visit.placement.mapping.scale.x / visit.canvasScale;
    // Also keeps the division below from running on a zero scale.
    if (k <= 0.0f) {
        return;
    }
    const Vec2 box = pixels.Size() / k;
    const TextLayout& layout = LayoutAt(visit.canvasScale, box.x);
    if (layout.lines.empty() || ResolveFont() == nullptr) {
        return;
    }
    // Top of the text block, from the rect's bottom: flush with the top, centred or flush
    // with the bottom.
    const float top = layout.Height() + (box.y - layout.Height()) * VerticalFactor(alignment);
    const auto& pages = font->Pages();
    for (std::size_t li = 0; li < layout.lines.size(); ++li) {
        const TextLine& line = layout.lines[li];
        const float x0 = (box.x - line.width) * HorizontalFactor(alignment);
        // The first baseline lies one ascender below the top, each later one a line height lower.
        const float baseline = top - layout.ascender - static_cast<float>(li) * layout.lineHeight;
        for (std::size_t q = line.firstQuad; q < line.firstQuad + line.quadCount; ++q) {
            const GlyphQuad& g = layout.quads[q];
            UiDrawCommand cmd;
            cmd.min = pixels.min + (Vec2{x0, baseline} + g.min) * k;
            cmd.max = pixels.min + (Vec2{x0, baseline} + g.max) * k;
            if (visit.clip.Hides({cmd.min, cmd.max})) {
                continue;
            }
            cmd.color = c;
            cmd.texture = pages[static_cast<std::size_t>(g.page)];
            cmd.uvMin = g.uvMin;
            cmd.uvMax = g.uvMax;
            visit.clip.ApplyTo(cmd);
            list.Add(cmd);
        }
    }
}

}  // namespace engine
