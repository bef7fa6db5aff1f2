#pragma once
// The demo scene: coloured cubes on a ground quad under an orbiting camera, a title label and
// a button that starts and stops the cubes turning.
#include "engine/core/Scene.h"

namespace demo {

inline constexpr const char* kDemoSceneName = "Demo";

void BuildDemoScene(engine::Scene& scene);

}  // namespace demo
