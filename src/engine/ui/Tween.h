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

    // Key frames over the state's normalised time: the value runs from key to key (eased
    // within each stretch), holds the first key's value before it and the last one's after.
    // Keys are in increasing time. Clips of several moves are made of these, one track per
    // property, so no two of them set the same property.
    template <class T>
    struct Key {
        float time;
        T value;
    };
    template <class T>
    static T Sample(const std::vector<Key<T>>& keys, float t, Ease ease = Ease::Linear);
    static Animator::UpdateFn AlphaKeys(std::string path, std::vector<Key<float>> keys);
    static Animator::UpdateFn PositionKeys(std::string path, std::vector<Key<Vec2>> keys,
                                           Ease ease = Ease::InOutQuad);
    static Animator::UpdateFn ScaleKeys(std::string path, std::vector<Key<float>> keys,
                                        Ease ease = Ease::InOutQuad);
};

template <class T>
T Tween::Sample(const std::vector<Key<T>>& keys, float t, Ease ease) {
    if (keys.empty()) {
        return T{};
    }
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key<T>& a = keys[i - 1];
        const Key<T>& b = keys[i];
        if (t < b.time) {
            const float span = b.time - a.time;
            return glm::mix(a.value, b.value, Apply(ease, span > 0.0f ? (t - a.time) / span : 1.0f));
        }
    }
    return keys.back().value;
}

}  // namespace engine
