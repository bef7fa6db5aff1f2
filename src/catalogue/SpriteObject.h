#pragma once
// An entry of the painting controller's thumbnail cache: the picture a model's cells show.
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace Kelvane {

struct SpriteObject {
    engine::SpritePtr thisSprite;
    // Made empty with each entry; nothing adds to it.
    std::vector<engine::Handle<engine::Node>> objectUseThisSprites;
    // True when thisSprite came from the model's thumbnail file, false when it is the
    // model's shipped screenShot picture.
    bool hasColored = false;
};

}  // namespace Kelvane
