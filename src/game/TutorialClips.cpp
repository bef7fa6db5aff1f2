/*
 * Describes the tutorial's gestures as keyframe tracks and packs them into looping animator
 * states. Build first creates the cells and fingers under the area, then adds the states and the
 * transitions that choose between them. The tracks reach their targets by node name, such as
 * "FingerA/Tip" or "Cell0", so a name changed in one place must be changed in the other.
 */
#include "game/TutorialClips.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Tween.h"
#include "game/Widgets.h"
#include "tutorial/TutorialManager.h"

namespace Kelvane {

namespace {

using engine::Animator;
using engine::Color;
using engine::Ease;
using engine::Node;
using engine::Tween;
using engine::Vec2;
using Fn = Animator::UpdateFn;
using namespace widgets;

constexpr float kHaloSize = 150.0f;
constexpr float kTipSize = 96.0f;
constexpr float kHaloAlpha = 0.30f;
constexpr float kTipAlpha = 0.95f;
constexpr float kCellSize = 92.0f;
constexpr float kCellAlpha = 0.9f;
constexpr int kCells = 4;
// The alpha of 0 here and in kPaint keeps the markers invisible until an alpha track raises it.
constexpr Color kHalo{0.10f, 0.12f, 0.16f, 0.0f};
constexpr Color kPaint{0.87f, 0.16f, 0.27f, 0.0f};
// Where the paint stroke runs, and its cells.
constexpr float kStrokeY = -40.0f;
constexpr float kStrokeFrom = -240.0f;
constexpr float kStrokeTo = 240.0f;

// A finger marker: a dark halo with a white fingertip, both transparent until a clip fades
// them in.
void Finger(Node* area, const std::string& name) {
    Node* halo = Fixed(area, name, {0.5f, 0.5f}, {kHaloSize, kHaloSize}, {0.0f, 0.0f});
    AddImage(halo, kHalo, kHaloSize * 0.5f, false);
    Node* tip = Fixed(halo, "Tip", {0.5f, 0.5f}, {kTipSize, kTipSize}, {0.0f, 0.0f});
    AddImage(tip, Color{1.0f, 1.0f, 1.0f, 0.0f}, kTipSize * 0.5f, false);
}

// Spreads the cells evenly with the first and last on the ends of the stroke: -240, -80, 80 and
// 240 for four cells. It divides by kCells - 1, so there must be at least two.
float CellX(int cell) {
    return kStrokeFrom + (kStrokeTo - kStrokeFrom) * static_cast<float>(cell) / (kCells - 1);
}

using FloatKeys = std::vector<Tween::Key<float>>;
using PointKeys = std::vector<Tween::Key<Vec2>>;

// The finger shows from `in` until `out`, fading over `fade` at both ends.
Fn Shown(const std::string& finger, float in, float out, float fade) {
    // With in 0, out 0.95 and fade 0.12 the keys fall at 0, 0.12, 0.83 and 0.95. They stay in
    // order only while out - in is at least twice the fade. Halo and tip need separate tracks
    // because they rise to different alphas.
    const auto keys = [&](float top) {
        return FloatKeys{{in, 0.0f}, {in + fade, top}, {out - fade, top}, {out, 0.0f}};
    };
    return Tween::All(
        {Tween::AlphaKeys(finger, keys(kHaloAlpha)), Tween::AlphaKeys(finger + "/Tip", keys(kTipAlpha))});
}

// Which markers a clip uses; the others are switched off while it plays.
Animator::EventFn Uses(bool second, bool cells) {
    // FingerA appears in all four clips and is never switched. The rest is set both ways, on as
    // well as off, so the result does not depend on which clip ran before.
    return [second, cells](Animator& a) {
        a.node().Find("FingerB")->SetActive(second);
        for (int i = 0; i < kCells; ++i) {
            a.node().Find("Cell" + std::to_string(i))->SetActive(cells);
        }
    };
}

// Samples the arc at nine points; halfway, u = 0.5 gives time 0.425 and the point (0, 10), while
// both ends lie at y -80. Linear easing keeps the speed even across the short segments. The move
// ends at 0.75, before the fade-out starts at 0.83.
Animator::State RotateClip() {
    // An arc from left to right, dipping as a thumb's swipe does.
    PointKeys arc;
    constexpr int kPoints = 8;
    for (int i = 0; i <= kPoints; ++i) {
        const float u = static_cast<float>(i) / kPoints;
        arc.push_back({0.1f + 0.65f * u,
                       {-260.0f + 520.0f * u, -80.0f + 90.0f * std::sin(std::numbers::pi_v<float> * u)}});
    }
    return {
        TutorialClips::kStates[0],
        2.0f,
        true,
        Tween::All({Shown("FingerA", 0.0f, 0.95f, 0.12f), Tween::PositionKeys("FingerA", arc, Ease::Linear)}),
        Uses(false, false),
        {}};
}

// The fingers mirror each other through the centre, so their distance along each axis grows from
// 120 to 500 while the midpoint stays put.
Animator::State ZoomClip() {
    return {
        TutorialClips::kStates[1],
        2.0f,
        true,
        Tween::All({Shown("FingerA", 0.0f, 0.95f, 0.12f), Shown("FingerB", 0.0f, 0.95f, 0.12f),
                    Tween::PositionKeys("FingerA", {{0.15f, {-60.0f, -60.0f}}, {0.75f, {-250.0f, -250.0f}}}),
                    Tween::PositionKeys("FingerB", {{0.15f, {60.0f, 60.0f}}, {0.75f, {250.0f, 250.0f}}})}),
        Uses(true, false),
        {}};
}

// Both fingers travel 360 to the right and keep the same offset of (160, 180), which sets this
// gesture apart from the pinch.
Animator::State MoveCamClip() {
    return {
        TutorialClips::kStates[2],
        2.0f,
        true,
        Tween::All({Shown("FingerA", 0.0f, 0.95f, 0.12f), Shown("FingerB", 0.0f, 0.95f, 0.12f),
                    Tween::PositionKeys("FingerA", {{0.15f, {-260.0f, -90.0f}}, {0.75f, {100.0f, -90.0f}}}),
                    Tween::PositionKeys("FingerB", {{0.15f, {-100.0f, 90.0f}}, {0.75f, {260.0f, 90.0f}}})}),
        Uses(true, false),
        {}};
}

// Press (the finger shrinks a little), rest, drag: each cell fills as the finger reaches it.
Animator::State PaintClip() {
    std::vector<Fn> parts{
        Shown("FingerA", 0.0f, 0.98f, 0.08f),
        Tween::ScaleKeys("FingerA", {{0.08f, 1.25f}, {0.2f, 0.85f}, {0.86f, 0.85f}, {0.98f, 1.0f}}),
        Tween::PositionKeys("FingerA", {{0.36f, {kStrokeFrom, kStrokeY}}, {0.8f, {kStrokeTo, kStrokeY}}})};
    for (int i = 0; i < kCells; ++i) {
        // Uses the same span as the finger's drag, 0.36 to 0.8, so the two must be changed
        // together. The cells start to fill at about 0.36, 0.51, 0.65 and 0.8; the last is full at
        // 0.84, still before the common hold ends at 0.9.
        const float reached = 0.36f + 0.44f * static_cast<float>(i) / (kCells - 1);
        parts.push_back(Tween::AlphaKeys(
            "Cell" + std::to_string(i),
            {{reached, 0.0f}, {reached + 0.04f, kCellAlpha}, {0.9f, kCellAlpha}, {0.98f, 0.0f}}));
    }
    return {TutorialClips::kStates[3], 2.4f, true, Tween::All(std::move(parts)), Uses(false, true), {}};
}

}  // namespace

engine::Animator* TutorialClips::Build(Node* area) {
    // The cells come before the fingers so that the fingers are drawn over them.
    for (int i = 0; i < kCells; ++i) {
        Node* cell = Fixed(area, "Cell" + std::to_string(i), {0.5f, 0.5f}, {kCellSize, kCellSize},
                           {CellX(i), kStrokeY});
        AddImage(cell, kPaint, 14.0f, false);
    }
    Finger(area, "FingerA");
    Finger(area, "FingerB");
    auto* animator = area->AddComponent<Animator>();
    animator->AddState(RotateClip());
    animator->AddState(ZoomClip());
    animator->AddState(MoveCamClip());
    animator->AddState(PaintClip());
    // The position of a name in kStates is the AniIndex value that selects it, so reordering that
    // array changes which clip a number plays.
    for (int clip = 0; clip < 4; ++clip) {
        animator->AddTransition({Animator::kAnyState,
                                 kStates[clip],
                                 {},
                                 {{TutorialManager::kAniIndex, Animator::Compare::Equal, clip}},
                                 false});
    }
    return animator;
}

}  // namespace Kelvane
