#pragma once

namespace Kelvane {

// The step of the first-run tutorial; stored as its number. Done: no tutorial is running.
enum class TutorialStep { Zoom = 0, MoveCam = 1, Paint = 2, Rotate = 3, Waiting = 4, Done = 5 };

}  // namespace Kelvane
