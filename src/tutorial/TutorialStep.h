#pragma once
// The steps of the first-run tutorial; Done means no tutorial is running.
namespace Kelvane {

enum class TutorialStep { Zoom, MoveCam, Paint, Rotate, Waiting, Done };

}  // namespace Kelvane
