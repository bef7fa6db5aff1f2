/*
 * Derives a voice's position from timestamps alone: Pause and Resume add up the paused time, which
 * Played subtracts.
 */
#include "engine/audio/VoiceTimeline.h"

#include <algorithm>
#include <cmath>

namespace engine {

void VoiceTimeline::Pause(double now) {
    if (!paused_) {
        paused_ = true;
        pausedAt_ = now;
    }
}

void VoiceTimeline::Resume(double now) {
    if (paused_) {
        paused_ = false;
        pausedTotal_ += now - pausedAt_;
    }
}

// Started at 10 and paused from 12 to 15, a voice has played 2 throughout the pause and 16 - 10 -
// 3 = 3 at 16.
double VoiceTimeline::Played(double now) const {
    const double until = paused_ ? pausedAt_ : now;
    return std::max(0.0, until - start_ - pausedTotal_);
}

double VoiceTimeline::Position(double now) const {
    const double played = Played(now);
    if (length_ <= 0.0) {
        return 0.0;
    }
    return loop_ ? std::fmod(played, length_) : std::min(played, length_);
}

}  // namespace engine
