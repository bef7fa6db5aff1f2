/*
 * Builds animator callbacks that hold their path, values and easing by copy and look the node up
 * again on each call. A call turns the time t into a value, by easing or by sampling keys, and
 * writes it to the node; a missing node or RectTransform makes it do nothing. No progress is kept
 * between calls, so the value depends on t alone.
 */
#include "engine/ui/Tween.h"

#include "engine/core/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

Node* Target(Animator& animator, const std::string& path) {
    return path.empty() ? &animator.node() : animator.node().Find(path);
}

}  // namespace

float Tween::Apply(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            // Equals 1 - (1 - t)^2: halfway through the time, 0.75 of the way is done.
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // The two halves meet at 0.5: 2 * 0.25 = 0.5 and -1 + (4 - 1) * 0.5 = 0.5.
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    }
    return t;
}

Animator::UpdateFn Tween::AnchoredPosition(std::string path, Vec2 from, Vec2 to, Ease ease) {
    return [path = std::move(path), from, to, ease](Animator& a, float t) {
        if (Node* n = Target(a, path)) {
            if (auto* rt = n->GetComponent<RectTransform>()) {
                rt->anchoredPosition = glm::mix(from, to, Apply(ease, t));
            }
        }
    };
}

Animator::UpdateFn Tween::Scale(std::string path, Vec2 from, Vec2 to, Ease ease) {
    return [path = std::move(path), from, to, ease](Animator& a, float t) {
        if (Node* n = Target(a, path)) {
            const Vec2 s = glm::mix(from, to, Apply(ease, t));
            n->SetLocalScale({s.x, s.y, n->LocalScale().z});
        }
    };
}

Animator::UpdateFn Tween::Alpha(std::string path, float from, float to, Ease ease) {
    return [path = std::move(path), from, to, ease](Animator& a, float t) {
        if (Node* n = Target(a, path)) {
            for (Graphic* g : n->GetComponents<Graphic>()) {
                g->color.a = Lerp(from, to, Apply(ease, t));
            }
        }
    };
}

Animator::UpdateFn Tween::All(std::vector<Animator::UpdateFn> parts) {
    return [parts = std::move(parts)](Animator& a, float t) {
        for (const auto& p : parts) {
            // Calling an empty std::function throws, so unset parts are skipped. If two parts set
            // the same property, the later one wins.
            if (p) {
                p(a, t);
            }
        }
    };
}

Animator::UpdateFn Tween::AlphaKeys(std::string path, std::vector<Key<float>> keys) {
    return [path = std::move(path), keys = std::move(keys)](Animator& a, float t) {
        if (Node* n = Target(a, path)) {
            // Linear between keys: from 0 at time 0 to 1 at time 0.5, t = 0.25 gives 0.5. Without
            // keys the sample is 0, which makes the graphics transparent.
            const float alpha = Sample(keys, t);
            for (Graphic* g : n->GetComponents<Graphic>()) {
                g->color.a = alpha;
            }
        }
    };
}

Animator::UpdateFn Tween::PositionKeys(std::string path, std::vector<Key<Vec2>> keys, Ease ease) {
    return [path = std::move(path), keys = std::move(keys), ease](Animator& a, float t) {
        if (Node* n = Target(a, path)) {
            if (auto* rt = n->GetComponent<RectTransform>()) {
                // The easing restarts in each stretch, so with InOutQuad the motion slows down at
                // every key.
                rt->anchoredPosition = Sample(keys, t, ease);
            }
        }
    };
}

Animator::UpdateFn Tween::ScaleKeys(std::string path, std::vector<Key<float>> keys, Ease ease) {
    return [path = std::move(path), keys = std::move(keys), ease](Animator& a, float t) {
        if (Node* n = Target(a, path)) {
            const float s = Sample(keys, t, ease);
            // One factor serves x and y, and z keeps its value.
            n->SetLocalScale({s, s, n->LocalScale().z});
        }
    };
}

}  // namespace engine
