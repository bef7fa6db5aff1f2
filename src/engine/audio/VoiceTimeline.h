#pragma once
// Where a voice is in its clip, worked out from a clock: the time it started and the time it
// spent paused. Both backends keep one per voice (the silent one on the frame clock, the
// device one on real time, since SDL_mixer does not report channel positions).

namespace engine {

class VoiceTimeline {
public:
    VoiceTimeline() = default;
    VoiceTimeline(double now, double clipLength, bool loop) : start_(now), length_(clipLength), loop_(loop) {}

    void Pause(double now);
    void Resume(double now);
    bool Paused() const { return paused_; }
    // Seconds played (not counting pauses), growing past the length when looping.
    double Played(double now) const;
    // A voice that does not loop is over once it played its whole clip.
    bool Finished(double now) const { return !loop_ && Played(now) >= length_; }
    // Seconds into the clip.
    double Position(double now) const;

private:
    double start_ = 0.0;
    double length_ = 0.0;
    bool loop_ = false;
    bool paused_ = false;
    double pausedAt_ = 0.0;
    double pausedTotal_ = 0.0;
};

}  // namespace engine
