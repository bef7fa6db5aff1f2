#pragma once
// A rectangle filled with a colour or a sprite: panels (optionally with rounded corners),
// icons and progress bars (a filled image shows `fillAmount` of itself along one axis).
#include "engine/core/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };
// Which edge a fill grows from.
enum class FillOrigin { Start, End };  // Start: left or bottom; End: right or top

class Image final : public ComponentT<Image, Graphic> {
public:
    SpritePtr sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    float fillAmount = 1.0f;    // 0..1, used by Filled images
    float cornerRadius = 0.0f;  // reference units

    void Emit(UiDrawList& list, const UiVisit& visit) override;
    // The command this image draws in `pixels`, before clipping; none when nothing shows.
    bool BuildCommand(const UiRect& pixels, float pixelScale, UiDrawCommand& out) const;
};

}  // namespace engine
