#pragma once
// The autoplay's round of the controls beside painting, played through the same input a
// player gives (mouse, touches and the back key) at two moments of the run:
//
//   catalogue   the mouse wheel over the model list scrolls it three notches on and back;
//               the gear opens the settings panel and the back key closes it (the game
//               goes on)
//   playing     a middle-button drag pans, the model following the pointer exactly; a
//               double tap into the near view undoes the pan, a second one goes back out;
//               a slow one-finger drag (2 pixels a frame) orbits; the colour picker gives
//               the selected colour near white (the remaining count's chip follows, the
//               selection ring gets its outline; screenshot "picker.png"), the default
//               button gives it back, and the back key closes the picker
//
// Each check that fails ends the run with what went wrong. While a round runs its input is
// the whole frame's; it leaves no button held and no finger down.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/platform/TouchTracker.h"

namespace Kelvane {

class AutoplayControls {
public:
    enum class Round { Catalogue, Playing };

    // `shoot` asks for a screenshot of the next drawn frame under the given name.
    explicit AutoplayControls(std::function<void(const std::string&)> shoot);

    // Plans the round the first time it is asked for; true while it still runs.
    bool Play(Round round);
    // This frame's input, while a round runs.
    void Poll(engine::InputFrame& frame);
    bool Running() const { return !steps_.empty(); }
    // Empty while every check held.
    const std::string& Failure() const { return failure_; }
    // One line per control that did what it should.
    std::string Summary() const;

private:
    struct Step {
        std::function<void(engine::InputFrame&)> input;  // may be empty: no input this frame
        std::function<std::string()> check;              // runs first; a text is a failure
    };

    void PlanCatalogue();
    void PlanPlaying();
    void PlanPan();
    void PlanDoubleTap(float expectedSize);
    void PlanSlowOrbit();
    void PlanPicker();

    void Input(std::function<void(engine::InputFrame&)> input);
    void Check(std::function<std::string()> check);
    void Wait(int frames);
    void Tap(engine::Vec2 point);
    void MouseAt(engine::Vec2 point, int button, bool held);
    void Wheel(engine::Vec2 point, float notches);
    void BackKey();

    std::function<void(const std::string&)> shoot_;
    std::deque<Step> steps_;
    engine::TouchTracker touches_;
    bool playedCatalogue_ = false;
    bool playedPlaying_ = false;
    std::string failure_;
    std::vector<std::string> done_;
    // Measured as the round goes.
    float listStart_ = 0.0f;
    engine::Vec2 modelOnScreen_{0.0f};
    engine::Vec2 point_{0.0f};
    double yaw_ = 0.0;
};

}  // namespace Kelvane
