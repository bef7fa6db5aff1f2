#pragma once
// The game playing itself: an input source that opens a model from the catalogue and plays
// it to the end through the input a player gives, for demos, tests and CI.
//
//   catalogue   until the catalogue shows its model list; the controls round of the
//               catalogue (AutoplayControls.h); the list is dragged until the model's cell
//               is in view, then the cell is tapped
//   wait        until the model is ready and the game is playing
//   tutorial    the first-run tutorial's round (AutoplayTutorial.h)
//   controls    the controls round of play (AutoplayControls.h)
//   zoom        a double tap into the near view (numbers shown), a double tap back out
//   per colour  a tap on its palette button (dragging the palette first when the button is
//               out of view), then strokes until the colour is done (with a bomb and the
//               magnifier on the way, AutoplayBoosters.h): the camera turns so
//               that an unpainted cube of the colour is in view (its orbit angles are set
//               towards the cube's visible side), a press on the cube held past the hold
//               test, a drag over every cube of the colour the view shows, a release
//   rebuild     waits for the completion rebuild to play to its end (screenshot at 3/4)
//   share       the share panel: the clip, a GIF exported and uploaded, its link and the
//               picture shared (AutoplaySharing.h)
//   leave       the back button twice: out of the rebuild, then out of the model (saved)
//   returned    back on the catalogue: the thumbnail file is checked, and the model's cell
//               must show it
//   reopen      the cell tapped again continues the open model (no reload); the back
//               button leaves it once more
//   ads         the advertisements' round on the catalogue (AutoplayAds.h)
//
// Screenshots of the catalogue before and after, the far view, the near view with numbers,
// the half-painted model, the rebuild and the completion panel (and those of the rounds:
// the tutorial, the boosters, sharing, the unlock popup and the adverts) are written to a
// folder when one is given. The window's own input still delivers a quit (closing the
// window).
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AutoplayAds.h"
#include "AutoplayBoosters.h"
#include "AutoplayControls.h"
#include "AutoplaySharing.h"
#include "AutoplayTutorial.h"
#include "CubeViews.h"
#include "ReachingRays.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/platform/TouchTracker.h"

namespace Kelvane {

class ColorController;
class PlayerController;

struct AutoplayReport {
    int colours = 0;     // colours selected by a palette tap
    int cubes = 0;       // cubes in the model
    int prepainted = 0;  // painted before the autoplay began (restored or automatic)
    int painted = 0;     // painted by the autoplay's strokes
    int strokes = 0;     // presses that turned into painting
    int views = 0;       // camera turns
    int pans = 0;        // two-finger pans
    std::int64_t frames = 0;
    double simulatedSeconds = 0.0;
    double realSeconds = 0.0;
    std::string saveFile;   // the model's save file after leaving
    std::string thumbnail;  // the model's thumbnail file after leaving
    std::string failure;    // empty when the model was played to the end
};

class Autoplay final : public engine::InputSource {
public:
    // `screenshotDir` empty: no screenshots. `window`: the source of the window's events.
    // The model is the one at (pack, model), zero-based; a negative pack: the current
    // selection when the catalogue comes up.
    Autoplay(std::string screenshotDir, engine::InputSource* window, int pack = -1, int model = -1);
    ~Autoplay() override;
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Becomes the input source and hooks into `runtime` (screenshots, quitting when done).
    void Attach(engine::Runtime& runtime);

    void Poll(engine::InputFrame& frame, std::int64_t frameIndex, double time) override;

    bool Succeeded() const { return phase_ == Phase::Done; }
    const AutoplayReport& Report() const { return report_; }
    // One line per figure, for the log and the terminal.
    std::string Summary() const;

private:
    friend class AutoplayBoosters;  // plans its taps and presses into steps_
    friend class AutoplaySharing;

    enum class Phase {
        Catalogue,
        Wait,
        Far,
        Zoom,
        Select,
        Confirm,
        Paint,
        Rebuild,
        LeaveRebuild,
        Completed,
        Share,
        LeaveModel,
        Returned,
        Reopen,
        Continued,
        LeaveAgain,
        Ads,
        Done,
        Failed
    };
    enum class Action { Down, Move, Up, Wait };
    struct Step {
        Action action = Action::Wait;
        engine::Vec2 point{0.0f};
        bool twoFingers = false;  // a second finger does the same at point + kSpread
    };

    void Decide();
    void Apply(const Step& step);
    void Tap(engine::Vec2 point, int waitAfter);
    // Two fingers dragged together so that what lies at `from` ends up at `to`.
    void Pan(engine::Vec2 from, engine::Vec2 to);
    void Wait(int frames);
    void Fail(const std::string& why);
    void Finish();

    // Taps the model's cell once it is in view; `reopen`: the second visit.
    void DecideCatalogue(bool reopen);
    void DecideReturned();
    void DecideContinued();
    void DecideWait();
    void DecideSelect();
    void DecideConfirm();
    void DecidePaint();
    void DecideStroke();
    void StartStroke(ColorController& group);
    // Turns the camera, and pans when needed, until an unpainted cube of `group` can be
    // touched; false when none of them can.
    bool TurnTowardsRemaining(ColorController& group);
    bool TurnTowards(engine::Node& cube, const std::vector<engine::Vec3>& sides);
    // The camera now shows `cube` at `point` (of `world`): remember it for the next stroke.
    void Pin(engine::Node& cube, engine::Vec3 world, engine::Vec2 point);
    void PanToCentre(engine::Vec2 point);
    void EndStroke();
    void DecideRebuild();
    void DecideLeave(bool rebuildView);
    bool ScrollPaletteTowards(int colorIndex);
    // Empty when the save file lists every cube of the model once; else what is wrong.
    std::string CheckRecord(const std::string& file) const;
    void Shoot(const std::string& name);
    void WriteScreenshot();

    PlayerController* Player() const;
    ColorController* Group(int colorIndex) const;
    int PaintedCount() const;

    std::string screenshotDir_;
    engine::InputSource* window_;
    engine::Runtime* runtime_ = nullptr;
    std::vector<int> hooks_;
    int rebuildToken_ = 0;
    int completeToken_ = 0;

    engine::TouchTracker touches_;
    std::deque<Step> steps_;
    bool fingerDown_ = false;
    engine::Vec2 finger_{0.0f};  // where the first finger is
    double lastRelease_ = -1.0;
    double now_ = 0.0;

    Phase phase_ = Phase::Catalogue;
    int pack_;
    int model_;
    std::int64_t catalogueFrame_ = -1;  // when the model list was first seen
    engine::Handle<engine::Node> openedModel_;
    int waitFrames_ = 0;
    int attempts_ = 0;
    int colour_ = -1;        // the colour being painted
    bool holding_ = false;   // pressed, waiting for the hold test
    bool dragging_ = false;  // the press paints
    int framesOnTarget_ = 0;
    int holdFrames_ = 0;
    std::vector<autoplay::Target> path_;
    std::size_t next_ = 0;
    std::vector<const engine::Node*> unreachable_;
    autoplay::ReachingRays reaching_;
    std::map<const engine::Node*, int> reachingTurns_;
    struct Pinned {
        engine::Handle<engine::Node> cube;
        engine::Vec3 world{0.0f};
    } pinned_;
    std::int64_t rebuildStartFrame_ = -1;
    bool rebuildComplete_ = false;
    bool halfShot_ = false;
    bool rebuildShot_ = false;
    std::string pendingShot_;
    bool quit_ = false;

    AutoplayBoosters boosters_{*this};
    AutoplaySharing sharing_;
    AutoplayReport report_;
    std::chrono::steady_clock::time_point started_;
    AutoplayControls controls_{[this](const std::string& name) { Shoot(name); }};
    // Plays the controls round; true while it runs (or it failed, ending the run).
    bool PlayControls(AutoplayControls::Round round);
    AutoplayTutorial tutorial_{[this](const std::string& name) { Shoot(name); }};
    AutoplayAds ads_{[this](const std::string& name) { Shoot(name); }};
    // Plays a round (`running`: what its Play returned); true while it runs or it failed.
    bool PlayRound(bool running, const std::string& failure);
};

}  // namespace Kelvane
