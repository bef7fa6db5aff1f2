#pragma once
// The nearest few of the hits a ray query meets in any order, nearest first, one per collider:
// what a query keeps when only its first hits are wanted. Once full, the farthest kept bounds
// the query: nothing beyond it can enter.
#include <cstddef>
#include <span>

namespace engine {

template <typename Hit, typename DistanceOf, typename SameCollider>
class NearestHits {
public:
    NearestHits(std::span<Hit> slots, DistanceOf distance, SameCollider same)
        : slots_(slots), distance_(distance), same_(same) {}

    // A collider met again keeps its nearer hit. A hit tied with a kept one goes after it.
    void Offer(const Hit& hit) {
        const float d = distance_(hit);
        for (std::size_t i = 0; i < count_; ++i) {
            if (same_(slots_[i], hit)) {
                if (!(d < distance_(slots_[i]))) {
                    return;
                }
                for (std::size_t k = i + 1; k < count_; ++k) {
                    slots_[k - 1] = slots_[k];
                }
                --count_;
                break;
            }
        }
        if (Full()) {
            if (!(d < Farthest())) {
                return;
            }
            --count_;
        }
        std::size_t at = count_;
        for (; at > 0 && d < distance_(slots_[at - 1]); --at) {
            slots_[at] = slots_[at - 1];
        }
        slots_[at] = hit;
        ++count_;
    }

    bool Full() const { return count_ == slots_.size(); }
    // Of the farthest hit kept; call only when Full() and there are slots.
    float Farthest() const { return distance_(slots_[count_ - 1]); }
    std::size_t Count() const { return count_; }

private:
    std::span<Hit> slots_;
    DistanceOf distance_;
    SameCollider same_;
    std::size_t count_ = 0;
};

}  // namespace engine
