#pragma once
// The game's sound service: plays the configured effects and the background music, caps how
// many copies of one effect overlap, and keeps the player's sound and music switches in the
// preferences store ("SoundPreference", "MusicPreference"; 1 on, 0 off, default on).
//
// One play of an effect (PlaySound), frame by frame:
//   frame N      the count of that sound grows by one and the clip starts over whatever plays,
//                at maxVolumeScale / count when auto-scaled (second copy half, third a third)
//   N + k        the first frame at least 0.7 x clip length later: the count drops by one
// A request while the count is at maxSimultaneousSounds plays nothing.
//
// Start-up: the first instance becomes Instance and its node is kept across scene loads; a
// later one takes its own node out of play at once (inactive) and destroys it at the end of
// the frame. Before the first frame the stored switches are
// applied to the sources' mutes; the values do not change, so no event is raised.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Kelvane {

enum class PlayingState { Playing = 0, Paused = 1, Stopped = 2 };

class SoundManager : public engine::ComponentT<SoundManager> {
public:
    struct Sound {
        engine::AudioClipPtr clip;
        // Plays of this sound whose wait has not ended yet.
        int simultaneousPlayCount = 0;
    };

    static constexpr const char* MUSIC_PREFERENCE_KEY = "MusicPreference";
    static constexpr const char* SOUND_PREFERENCE_KEY = "SoundPreference";

    static SoundManager* Instance;
    // Raised with the new value when a switch changes.
    static engine::Event<bool> MusicStatusChanged;
    static engine::Event<bool> SoundStatusChanged;

    int maxSimultaneousSounds = 7;

    Sound background;
    Sound button;
    Sound coin;
    Sound gameOver;
    Sound tick;
    Sound rewarded;
    Sound unlock;
    Sound paint;
    Sound bombPaint;
    Sound magnifiers;

    engine::Handle<engine::AudioSource> bgmSource;
    engine::Handle<engine::AudioSource> sfxSource;
    // Optional: special effects fall back to sfxSource when it is not set.
    engine::Handle<engine::AudioSource> specialSfxSource;

    PlayingState musicState = PlayingState::Stopped;

    // Starts one play of `sound` (see the timeline above). `sound` must outlive the play: pass
    // one of this manager's sounds. The returned task is empty when nothing was played.
    engine::Coroutine PlaySound(Sound& sound, bool isSpecialSound = false, bool autoScaleVolume = true,
                                float maxVolumeScale = 1);

    void PlayMusic(Sound& music, bool loop = true);
    // Only while Playing.
    void PauseMusic();
    // Only while Paused.
    void ResumeMusic();
    void StopMusic();

    bool IsMusicOff() const;
    void SetMusicOn(bool isOn);
    // Off: pauses playing music. On: resumes paused music.
    void ToggleMusic();
    bool IsSoundOff() const;
    void SetSoundOn(bool isOn);
    void ToggleSound();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Task CR_PlaySound(Sound& sound, bool isSpecialSound, bool autoScaleVolume, float maxVolumeScale);
    engine::AudioSource* EffectsSourceFor(bool isSpecialSound) const;
    // The music source, or null with a warning naming what could not be done.
    engine::AudioSource* MusicSource(const char* what) const;
};

}  // namespace Kelvane
