/*
 * Turns the node on the spot by an angle scaled by frame time, so the speed does not depend on the
 * frame rate.
 */
#include "DemoSpin.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace demo {

void DemoSpin::Update() {
    if (spinning) {
        node().RotateAround(node().Position(), engine::kUp, degreesPerSecond * engine::Time::DeltaTime());
    }
}

}  // namespace demo
