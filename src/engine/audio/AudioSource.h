#pragma once
// A component that plays clips through the current backend (Audio::Backend()).
//
// The source has one main voice (Play/Pause/UnPause/Stop, `clip`, `loop`) and any number of
// one-shot voices (PlayOneShot) that play over it and over each other. Mute and volume act on
// every voice at once, the playing ones included; a muted source keeps playing, unheard, so
// its voices end when they would have. Pause, UnPause and Stop act on every voice; Play
// restarts only the main one. Only an enabled source on an active node plays (a request on
// any other is refused with a warning); disabling or destroying it stops everything.
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public ComponentT<AudioSource> {
public:
    AudioSource() = default;
    // A copy made for an instantiated node starts silent; it does not share the voices.
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource&) = delete;

    // The clip Play starts. Changing it does not touch the voice already playing.
    AudioClipPtr clip;
    // Whether Play repeats the clip until stopped (read when Play starts it).
    bool loop = false;

    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    // 0..1; values outside are clamped.
    float Volume() const { return volume_; }
    void SetVolume(float volume);

    // Starts `clip` from its beginning as the main voice, replacing the one playing.
    void Play();
    // Holds every voice where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    // Ends every voice of this source.
    void Stop();
    // Plays `oneShotClip` once at volume() * volumeScale over whatever plays.
    void PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale = 1.0f);

    // The main voice is playing and not paused.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the main voice's clip (0 when none plays).
    double Time() const;
    // One-shot voices still running.
    std::size_t OneShotCount() const;
    // The backend's id of the main voice (0 before the first Play), for tests and tools.
    VoiceId MainVoice() const { return main_; }

    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };

    VoiceRequest Request(const AudioClipPtr& c, float scale, bool oneShot) const;
    float Heard(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
    bool CanPlay(const AudioClipPtr& c, const char* what) const;
    void ApplyVolumes();
    void PruneOneShots();

    bool mute_ = false;
    float volume_ = 1.0f;
    VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
