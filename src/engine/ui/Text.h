#pragma once
// A text label. The font size is in reference units; glyphs are rasterised at the canvas's
// pixel size (not counting node scales, so a scale tween does not rasterise every size) and
// drawn from the font's atlas, aligned inside the rect and optionally wrapped to its width.
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public ComponentT<Text, Graphic> {
public:
    Text() { color = Color::Black(); }

    std::string text;
    float fontSize = 40.0f;  // reference units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = false;
    std::shared_ptr<Font> font;  // null: the default interface font

    // The layout at a canvas scale, wrapped to `wrapWidth` font pixels when wrapping; cached
    // until the text, size or width changes. Empty when no font is available.
    const TextLayout& LayoutAt(float canvasScale, float wrapWidth);
    // Width of the unwrapped text in reference units, at the scale of the node's canvas.
    float PreferredWidth();

    void Emit(UiDrawList& list, const UiVisit& visit) override;

private:
    Font* ResolveFont();

    TextLayout layout_;
    std::string layoutText_;
    int layoutPixelSize_ = -1;
    float layoutWrap_ = -1.0f;
    const Font* layoutFont_ = nullptr;
};

}  // namespace engine
