#pragma once
// State callbacks for the Animator that move interface nodes over a state's time: the node is
// found by a path below the animator's node ("" is the animator's own node) when the state
// runs, so animators copied with their widgets drive their own copies.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Animator.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

class Tween {
public:
    static float Apply(Ease ease, float t);

    // Moves a RectTransform's anchoredPosition from `from` to `to`.
    static Animator::UpdateFn AnchoredPosition(std::string path, Vec2 from, Vec2 to,
                                               Ease ease = Ease::Linear);
    // Scales a node (x, y) from `from` to `to`; interface rects scale about their pivot.
    static Animator::UpdateFn Scale(std::string path, Vec2 from, Vec2 to, Ease ease = Ease::Linear);
    // Fades the alpha of every graphic on the node.
    static Animator::UpdateFn Alpha(std::string path, float from, float to, Ease ease = Ease::Linear);
    // Runs several callbacks in order.
    static Animator::UpdateFn All(std::vector<Animator::UpdateFn> parts);
};

}  // namespace engine
