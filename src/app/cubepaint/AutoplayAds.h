#pragma once
// The autoplay's round of the advertisements, played on the catalogue after the first model
// through the same touches a player gives:
//   unlock        the first locked model's cell opens the unlock popup (screenshot
//                 "unlock-popup.png"); WATCH AD shows the house rewarded advert (screenshot
//                 "rewarded-ad.png" two seconds in), which is watched to its end without
//                 touching it: the popup must close, the cell be unlocked and the model's
//                 preference key hold 1
//   open          the unlocked model's cell opens it; the back button returns
//   interstitial  another model opened makes the third since the start: an interstitial
//                 must come up after the advert rules' delay; its close button is waited for
//                 (screenshot "interstitial.png") and tapped; the back button returns
// Each check that fails ends the run with what went wrong.
#include <functional>
#include <string>
#include <vector>

#include "AutoplayScript.h"

namespace Kelvane {

class AutoplayAds {
public:
    explicit AutoplayAds(std::function<void(const std::string&)> shoot);

    // Plans the round the first time it is asked for; (pack, model) is the model the
    // autoplay painted. True while it still runs.
    bool Play(int pack, int model);
    void Poll(engine::InputFrame& frame) { script_.Poll(frame); }
    bool Running() const { return script_.Running(); }
    const std::string& Failure() const { return script_.Failure(); }
    // One line for the unlock and one for the interstitial.
    std::string Summary() const;

private:
    struct Pick {
        int pack = -1;
        int model = -1;
    };
    void PlanUnlock(Pick locked);
    void PlanInterstitial(Pick other);
    // Brings the model's cell into view (dragging the list), then runs `then` with it.
    void PlanCell(Pick pick, std::function<void(AutoplayScript&, engine::Vec2)> then, int attempts = 0);
    // Taps the cell and waits until the model is open and played.
    void PlanOpen(Pick pick, const std::string& failure);
    void PlanBack();

    std::function<void(const std::string&)> shoot_;
    AutoplayScript script_;
    bool played_ = false;
    double shownAt_ = 0.0;
    double readyAt_ = 0.0;
    std::vector<std::string> done_;
};

}  // namespace Kelvane
