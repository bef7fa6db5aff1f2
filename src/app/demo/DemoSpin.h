#pragma once
// Turns its node about the world's vertical axis while `spinning` is set.
#include "engine/core/Component.h"

namespace demo {

class DemoSpin final : public engine::ComponentT<DemoSpin> {
public:
    bool spinning = false;
    float degreesPerSecond = 60.0f;

    void Update() override;
};

}  // namespace demo
