#pragma once
// The catalogue screen. So far only the flag that blocks a second model selection while one
// is loading; the screen itself is built with the catalogue.
#include "engine/core/Component.h"

namespace Kelvane {

class CharacterSelectManager final : public engine::ComponentT<CharacterSelectManager> {
public:
    // True from the moment a model starts opening until it is shown; taps on model cells are
    // ignored meanwhile.
    static inline bool hasSelect = false;
};

}  // namespace Kelvane
