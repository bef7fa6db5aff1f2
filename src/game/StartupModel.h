#pragma once
// Opens the current selection before the first frame, as choosing its catalogue cell would.
// The catalogue screen will make this call itself; until then the game starts on the model
// the player last chose (the first model of the first pack on a first run).
#include "engine/core/Component.h"

namespace Kelvane {

class StartupModel final : public engine::ComponentT<StartupModel> {
public:
    void Start() override;
};

}  // namespace Kelvane
