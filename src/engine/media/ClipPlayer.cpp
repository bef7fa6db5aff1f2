/*
 * Plays a clip by copying its frames, one at a time, into a texture of its own that the node's
 * Image shows. Play sets up the texture, the size and the start time; Update then derives the
 * frame from the elapsed time, and Show copies it only when it differs from the last one.
 */
#include "engine/media/ClipPlayer.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ClipPlayer::Play(AnimatedClipPtr clip, float startDelay, bool loop) {
    // Resets shown_ to -1, so the Show(0) below does copy the first frame, which then stays up
    // during the start delay.
    Stop();
    if (!clip || clip->FrameCount() == 0) {
        return;
    }
    clip_ = std::move(clip);
    loop_ = loop;
    startTime_ = Time::Now() + static_cast<double>(startDelay);
    // The texture and sprite are reused when the new clip has the same size.
    if (!screen_ || screen_->Width() != clip_->Width() || screen_->Height() != clip_->Height()) {
        screen_ = std::make_shared<Texture>(clip_->Width(), clip_->Height(), TextureFormat::RGBA8);
        sprite_ = Sprite::Create(screen_);
    }
    playing_ = true;
    FitToParent();
    Show(0);
}

void ClipPlayer::Stop() {
    playing_ = false;
    shown_ = -1;
    // The player lets go of the clip; whoever else holds it keeps it.
    clip_.reset();
    if (Image* image = GetNode()->GetComponent<Image>()) {
        image->sprite.reset();
    }
}

void ClipPlayer::OnDisable() {
    Stop();
}

void ClipPlayer::Update() {
    if (!playing_) {
        return;
    }
    const double elapsed = Time::Now() - startTime_;
    if (elapsed < 0.0) {
        return;
    }
    const auto count = static_cast<long>(clip_->FrameCount());
    // The frame comes from the clock, not a counter, so slow updates skip frames instead of
    // slowing the clip. With 30 frames at 10 per second, 3.25 seconds gives 32: frame 2 when
    // looping, otherwise the last, 29.
    long frame = static_cast<long>(std::floor(elapsed * clip_->FramesPerSecond()));
    frame = loop_ ? frame % count : std::min(frame, count - 1);
    Show(static_cast<int>(frame));
}

void ClipPlayer::Show(int frame) {
    if (frame == shown_) {
        return;
    }
    shown_ = frame;
    // Copied because the clip is shared and must not change; MarkChanged then gets the GPU copy
    // refreshed.
    screen_->Pixels() = clip_->Frames()[static_cast<std::size_t>(frame)]->Pixels();
    screen_->MarkChanged();
    if (Image* image = GetNode()->GetComponent<Image>()) {
        image->sprite = sprite_;
    }
}

void ClipPlayer::FitToParent() {
    auto* rect = GetNode()->GetComponent<RectTransform>();
    const Node* parent = GetNode()->Parent();
    const auto* parentRect = parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
    if (rect == nullptr || parentRect == nullptr) {
        return;
    }
    const Vec2 size = parentRect->LocalRect().Size();
    const float aspect = clip_->Aspect();
    // One side matches the parent and the other follows the aspect: a parent 400 wide and an
    // aspect of 0.5 give 400 by 800 with AutoHeight.
    const Vec2 fitted = scaleMode == ClipScaleMode::AutoHeight ? Vec2{size.x, size.x / aspect}
                                                               : Vec2{size.y * aspect, size.y};
    rect->SetFixed({0.5f, 0.5f}, fitted);
}

}  // namespace engine
