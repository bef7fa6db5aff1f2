/*
 * Plays effects through counted coroutines and music through a small state machine, with both
 * on/off switches stored in preferences and applied as mutes. An effect request passes the cap
 * check, raises its sound's count and holds a slot object until its wait ends, so the count also
 * scales later volumes. Music calls move musicState between Playing, Paused and Stopped, and pause
 * or resume act only from the matching state. Awake must claim Instance before other code can
 * reach the service through it.
 */
#include "sound/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace Kelvane {

using engine::AudioSource;
using engine::Log;
using engine::Preferences;

SoundManager* SoundManager::Instance = nullptr;
engine::Event<bool> SoundManager::MusicStatusChanged;
engine::Event<bool> SoundManager::SoundStatusChanged;

namespace {

// Gives a play back when its task ends, however it ends: its wait ran out, or the manager's
// node was deactivated or destroyed and the scheduler dropped the task. A count that never
// came back would silence that sound for good once it reached the cap.
class PlaySlot {
public:
    // Takes over a count the caller has already raised; the constructor itself adds nothing.
    PlaySlot(SoundManager* owner, SoundManager::Sound& sound) : owner_(owner), sound_(&sound) {}
    PlaySlot(const PlaySlot&) = delete;
    PlaySlot& operator=(const PlaySlot&) = delete;
    ~PlaySlot() {
        // The sound is expected to live inside the manager, so once the manager is gone the
        // pointer may dangle. The handle is tested first and the count is then left alone.
        if (owner_) {
            --sound_->simultaneousPlayCount;
        }
    }

private:
    engine::Handle<SoundManager> owner_;
    SoundManager::Sound* sound_;
};

}  // namespace

void SoundManager::Awake() {
    // The earlier instance wins, which keeps music and counts running across a scene load. The
    // return stops the duplicate from overwriting Instance.
    if (Instance != nullptr && Instance != this) {
        engine::DestroyImmediate(GetNode());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(GetNode());
}

void SoundManager::Start() {
    // Writing back the value just read looks idle, but the setter also applies the mute to the
    // source.
    SetMusicOn(!IsMusicOff());
    SetSoundOn(!IsSoundOff());
}

void SoundManager::OnDestroy() {
    // A duplicate destroyed after Awake rejected it must not clear the pointer to the surviving
    // manager.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void SoundManager::RemapReferences(const engine::CloneMap& map) {
    bgmSource = map.Map(bgmSource);
    sfxSource = map.Map(sfxSource);
    specialSfxSource = map.Map(specialSfxSource);
}

// ---- effects ----

engine::Coroutine SoundManager::PlaySound(Sound& sound, bool isSpecialSound, bool autoScaleVolume,
                                          float maxVolumeScale) {
    // A play always waits, so a task that ended during its start played nothing and comes back
    // empty.
    return StartCoroutine(CR_PlaySound(sound, isSpecialSound, autoScaleVolume, maxVolumeScale));
}

AudioSource* SoundManager::EffectsSourceFor(bool isSpecialSound) const {
    // Without a special source the play falls through to the ordinary effects source, so the
    // result is null only when that one is missing too.
    if (isSpecialSound && specialSfxSource) {
        return specialSfxSource.Get();
    }
    return sfxSource.Get();
}

engine::Task SoundManager::CR_PlaySound(Sound& sound, bool isSpecialSound, bool autoScaleVolume,
                                        float maxVolumeScale) {
    // Tested before the increment: with a cap of 7, the seventh play finds 6 and starts, the
    // eighth finds 7 and ends without a warning.
    if (sound.simultaneousPlayCount >= maxSimultaneousSounds) {
        co_return;
    }
    AudioSource* source = EffectsSourceFor(isSpecialSound);
    if (!sound.clip || source == nullptr) {
        Log::Warning(std::string("SoundManager: cannot play a sound: ") +
                     (!sound.clip ? "it has no clip" : "no effects source is set"));
        co_return;
    }
    // Raised before the volume is computed, so the first play divides by 1 and never by 0. No wait
    // lies between this and the slot that lowers it again.
    ++sound.simultaneousPlayCount;
    const PlaySlot slot(this, sound);
    // With maxVolumeScale 1, the first play gets 1.0, the second 0.5 and the fourth 0.25. Copies
    // already playing keep the volume they started with.
    const float volume =
        autoScaleVolume ? maxVolumeScale / static_cast<float>(sound.simultaneousPlayCount) : maxVolumeScale;
    source->PlayOneShot(sound.clip, volume);
    // A 2-second clip holds its slot for 1.4 seconds. The last 30% of a clip is therefore
    // uncounted, and more copies than the cap can briefly overlap.
    co_await engine::WaitForSeconds{0.7 * static_cast<double>(sound.clip->Length())};
}

// ---- music ----

AudioSource* SoundManager::MusicSource(const char* what) const {
    AudioSource* source = bgmSource.Get();
    if (source == nullptr) {
        Log::Warning(std::string("SoundManager: cannot ") + what + ": no music source is set");
    }
    return source;
}

void SoundManager::PlayMusic(Sound& music, bool loop) {
    AudioSource* source = MusicSource("play music");
    if (source == nullptr) {
        return;
    }
    source->clip = music.clip;
    source->loop = loop;
    source->Play();
    // Set even when the music switch is off: the source then plays muted, and the state still says
    // Playing.
    musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic() {
    if (musicState != PlayingState::Playing) {
        return;
    }
    if (AudioSource* source = MusicSource("pause music")) {
        source->Pause();
        // Changed only when a source was there to pause, so a missing source leaves the state as
        // it was.
        musicState = PlayingState::Paused;
    }
}

void SoundManager::ResumeMusic() {
    if (musicState != PlayingState::Paused) {
        return;
    }
    if (AudioSource* source = MusicSource("resume music")) {
        source->UnPause();
        musicState = PlayingState::Playing;
    }
}

void SoundManager::StopMusic() {
    if (AudioSource* source = MusicSource("stop music")) {
        source->Stop();
    }
    // Unlike pause and resume, this takes effect from any state and even without a source.
    musicState = PlayingState::Stopped;
}

// ---- switches ----

bool SoundManager::IsMusicOff() const {
    return Preferences::GetInt(MUSIC_PREFERENCE_KEY, 1) == 0;
}

bool SoundManager::IsSoundOff() const {
    return Preferences::GetInt(SOUND_PREFERENCE_KEY, 1) == 0;
}

void SoundManager::SetMusicOn(bool isOn) {
    const int old = Preferences::GetInt(MUSIC_PREFERENCE_KEY, 1);
    const int now = isOn ? 1 : 0;
    Preferences::SetInt(MUSIC_PREFERENCE_KEY, now);
    // Muting leaves the playback position and musicState alone; pausing is left to ToggleMusic.
    if (AudioSource* source = bgmSource.Get()) {
        source->SetMute(!isOn);
    }
    // Raised last, so a handler that asks IsMusicOff already reads the new value. Setting the same
    // value again raises nothing.
    if (old != now) {
        MusicStatusChanged.RaiseIfAny(isOn);
    }
}

void SoundManager::SetSoundOn(bool isOn) {
    const int old = Preferences::GetInt(SOUND_PREFERENCE_KEY, 1);
    const int now = isOn ? 1 : 0;
    Preferences::SetInt(SOUND_PREFERENCE_KEY, now);
    if (AudioSource* source = sfxSource.Get()) {
        source->SetMute(!isOn);
    }
    // Both effects sources follow the one sound switch; a special source that is not set is
    // skipped.
    if (AudioSource* source = specialSfxSource.Get()) {
        source->SetMute(!isOn);
    }
    if (old != now) {
        SoundStatusChanged.RaiseIfAny(isOn);
    }
}

void SoundManager::ToggleMusic() {
    if (IsMusicOff()) {
        // The switch is turned on before resuming, so the source is already unmuted when it
        // continues. Stopped music stays stopped; only the switch changes.
        SetMusicOn(true);
        if (musicState == PlayingState::Paused) {
            ResumeMusic();
        }
    } else {
        SetMusicOn(false);
        if (musicState == PlayingState::Playing) {
            PauseMusic();
        }
    }
}

void SoundManager::ToggleSound() {
    // Being off now is exactly the new "on" value: off passes true, on passes false.
    SetSoundOn(IsSoundOff());
}

}  // namespace Kelvane
