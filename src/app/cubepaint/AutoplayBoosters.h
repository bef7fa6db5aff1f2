#pragma once
// The autoplay's use of the boosters, through the painting screen's buttons as a player
// uses them:
//   bomb        once per run, at the second stroke of a colour: the camera goes back to the
//               start view, and when that shows an unpainted cube whose block holds other
//               unpainted cubes (the largest such block; else the next colour is tried), a
//               tap on the bomb button (screenshot of the armed screen), a press on
//               that cube, and once the count went down a screenshot of the painted block
//   magnifier   when no unpainted cube of the colour can be touched: a tap on the magnifier
//               button (at most kMaxMagnifiers times a run, never twice for the same cube);
//               once the count went down, a screenshot of the marker, and the found cube is
//               the next stroke's first target when the view shows it
// What each use did is checked on the next decision; the counts are part of the summary.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Kelvane {

class Autoplay;
class ColorController;

class AutoplayBoosters {
public:
    static constexpr int kMaxMagnifiers = 3;

    explicit AutoplayBoosters(Autoplay& autoplay) : autoplay_(autoplay) {}

    // Before every decision: checks what the last tap or press did; true when it planned
    // more input for the coming frames.
    bool Settle();
    // Before a stroke of `group`'s colour: true when it planned a bomb (the stroke waits).
    bool BeforeStroke(ColorController& group);
    // No cube of `group` can be touched: true when the magnifier button was tapped.
    bool FindHidden(ColorController& group);

    int BombsUsed() const { return bombsUsed_; }
    int MagnifiersUsed() const { return magnifiersUsed_; }
    // "  bombs used: N" and "  magnifiers used: N", one line each.
    std::string Summary() const;

private:
    enum class Stage { Idle, Arming, Dropping, Finding, Showing };

    bool SettleMagnifier();
    bool PlanBomb(ColorController& group);
    // A press and release at `point`, the release clear of a double tap with the last one.
    void Press(engine::Vec2 point);
    engine::Vec2 ButtonCentre(const char* name) const;

    Autoplay& autoplay_;
    Stage stage_ = Stage::Idle;
    int countBefore_ = 0;
    engine::Handle<engine::Node> target_;  // the cube the bomb goes on, or the magnifier found
    engine::Vec2 targetPoint_{0.0f};
    const ColorController* lastGroup_ = nullptr;
    int strokesInColour_ = 0;  // decisions before a stroke of lastGroup_'s colour
    bool bombTried_ = false;   // a bomb was armed or dropped without effect: no second try
    int bombsUsed_ = 0;
    int magnifiersUsed_ = 0;
};

}  // namespace Kelvane
