#pragma once
// The share panel and the two overlays sharing needs, built in code on the game's canvas
// (portrait reference 1080 x 1920):
//   "ShareUI" (given)   a dark backdrop; "SHARE" at the top with a close cross; the preview
//                       frame "Container" (still picture or clip, or a line saying there is
//                       none); the status line with its progress bar; the toolbar: "GIF",
//                       "PNG" and "SHARE"; the modal layer that takes every touch while a GIF
//                       is made or uploaded; the two logos
//   "Toast"             a notice near the bottom, above everything, gone after a while
//   "AlertUI"           the in-game alert: a card with a title, a message and "OK"
// The format buttons and "SHARE" are bound to the controller; the close cross is left to
// the screen flow (UIManager::HideShareUI).
#include "engine/core/Node.h"
#include "engine/ui/Button.h"

namespace Kelvane {

class AlertModal;
class ShareUIController;
class Toast;

struct SharePanel {
    ShareUIController* controller = nullptr;
    engine::Button* exitButton = nullptr;
    engine::Button* gifButton = nullptr;
    engine::Button* pngButton = nullptr;
    engine::Button* shareButton = nullptr;
    Toast* toast = nullptr;
    AlertModal* alert = nullptr;

    // `root`: the inactive "ShareUI" node on `canvas`.
    static SharePanel Build(engine::Node* canvas, engine::Node* root);
};

}  // namespace Kelvane
