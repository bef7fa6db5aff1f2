#pragma once
// Glyph quads of a laid-out text, in font pixels. Each line's quads are relative to the
// line's start on its baseline (x grows right, y up); alignment is applied when drawing.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct GlyphQuad {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 uvMin{0.0f};
    Vec2 uvMax{0.0f};
    int page = 0;  // atlas page holding the glyph
};

struct TextLine {
    std::size_t firstQuad = 0;
    std::size_t quadCount = 0;
    float width = 0.0f;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;
    float width = 0.0f;  // widest line
    float lineHeight = 0.0f;
    float ascender = 0.0f;   // above the baseline, positive
    float descender = 0.0f;  // below the baseline, negative

    // Height of the block from the first line's ascender to the last line's descender.
    float Height() const {
        return lines.empty() ? 0.0f
                             : static_cast<float>(lines.size() - 1) * lineHeight + ascender - descender;
    }
};

}  // namespace engine
