#pragma once
// Plays a clip in the interface, on the Image of its node, frame by frame at the clip's rate.
//
// Play(clip, delay, loop) timeline (game time):
//   t < delay       the first frame stands still
//   t >= delay      frame floor((t - delay) x fps) is shown, from the start again when
//                   looping, else the last frame stays
// The node's rect is sized to the clip's aspect inside its parent: AutoHeight keeps the
// parent's width, AutoWidth its height. The shown frame is copied into one texture of the
// player's own, so the GPU holds one frame, not the whole clip.
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/media/AnimatedClip.h"

namespace engine {

class Image;

enum class ClipScaleMode { AutoHeight, AutoWidth };

class ClipPlayer final : public ComponentT<ClipPlayer> {
public:
    ClipScaleMode scaleMode = ClipScaleMode::AutoHeight;

    void Play(AnimatedClipPtr clip, float startDelay, bool loop);
    void Stop();
    bool IsPlaying() const { return playing_; }
    const AnimatedClipPtr& Clip() const { return clip_; }
    // The frame shown now; -1 while nothing is.
    int CurrentFrame() const { return shown_; }

    void Update() override;
    void OnDisable() override;

private:
    void Show(int frame);
    void FitToParent();

    AnimatedClipPtr clip_;
    bool playing_ = false;
    bool loop_ = true;
    double startTime_ = 0.0;
    int shown_ = -1;
    TexturePtr screen_;
    SpritePtr sprite_;
};

}  // namespace engine
