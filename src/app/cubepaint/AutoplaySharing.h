#pragma once
// The autoplay's sharing phase, after the completion panel is up: it plays the share panel
// through taps as a player would.
//
//   open      "SHARE" on the completion panel; the share panel comes up 0.25 s later
//   clip      the recorded clip plays in the preview (screenshot share-clip.png)
//   export    "SHARE" in GIF mode: the GIF is made, uploaded and its link shared; the
//             written file is decoded and checked against the clip. When the upload
//             fails, the "Upload Failed" alert must come up; its OK closes it
//   again     "SHARE" once more: a link is shared again without a new export or upload
//   still     "PNG": the screenshot (share-still.png); "SHARE" saves the picture
//   close     the close cross; the panel goes
// Any stage that does not come about in its time fails the run with the reason.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace Kelvane {

class Autoplay;
class ShareUIController;

class AutoplaySharing {
public:
    // Plans the next steps; true once the phase is over (or has failed the run).
    bool Decide(Autoplay& play);
    // What was shared, for the summary; empty before the phase ran.
    std::string Summary() const;

private:
    enum class Stage { Open, Panel, Clip, Export, Exporting, Alert, Again, Still, StillShared, Close, Done };

    static ShareUIController* Panel();
    bool Tap(Autoplay& play, const engine::Node* button, const char* what, int waitAfter);
    bool Waited(Autoplay& play, const char* what, int limit = 300);
    void CheckGif(Autoplay& play, const ShareUIController& panel);
    void DecideExporting(Autoplay& play, ShareUIController& panel);
    void DecideStill(Autoplay& play, ShareUIController& panel);

    Stage stage_ = Stage::Open;
    int attempts_ = 0;
    std::string clip_;
    std::string gif_;
    std::string link_;
    std::string uploadError_;
    std::string picture_;
};

}  // namespace Kelvane
