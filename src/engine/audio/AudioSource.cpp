/*
 * Turns a source's clip, volume and mute state into voice requests for the current backend and
 * keeps the ids it gets back, one in main_ and the rest in oneShots_. Play and PlayOneShot both
 * pass CanPlay and then Request; later volume changes reach the stored ids through ApplyVolumes.
 * An id stays stored after its voice ends by itself, so the queries also ask the backend. Id 0
 * stands for no voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

// main_ and oneShots_ keep their defaults: with copied ids, Stop on the copy would end the voices
// of the other source.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentT<AudioSource>(other),
      clip(other.clip),
      loop(other.loop),
      mute_(other.mute_),
      volume_(other.volume_) {}

VoiceRequest AudioSource::Request(const AudioClipPtr& c, float scale, bool oneShot) const {
    VoiceRequest r;
    r.clip = c;
    // With volume_ 0.5 and scale 0.5 both volumes are 0.25; on a muted source r.volume is 0 while
    // requestedVolume stays 0.25.
    r.requestedVolume = volume_ * scale;
    r.volume = Heard(scale);
    r.muted = mute_;
    // PlayOneShot gives its caller no id to stop a single voice by, so a one-shot ignores `loop`.
    r.loop = oneShot ? false : loop;
    r.oneShot = oneShot;
    r.source = Id();
    r.sourceName = GetNode() != nullptr ? GetNode()->Name() : std::string();
    return r;
}

bool AudioSource::CanPlay(const AudioClipPtr& c, const char* what) const {
    const std::string name = GetNode() != nullptr ? GetNode()->Name() : std::string("?");
    if (!c) {
        Log::Warning("AudioSource '" + name + "': " + what + " without a clip");
        return false;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource '" + name + "': " + what + " on a disabled or inactive source");
        return false;
    }
    return true;
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyVolumes();
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolumes();
}

// Works each level out from volume_ and the voice's own scale, not from its present level, so
// unmuting restores it: volume 0.8 with scale 0.5 goes to 0 and back to 0.4.
void AudioSource::ApplyVolumes() {
    AudioBackend& backend = Audio::Backend();
    if (main_ != 0) {
        backend.SetVolume(main_, Heard(1.0f));
    }
    for (const OneShot& s : oneShots_) {
        backend.SetVolume(s.voice, Heard(s.volumeScale));
    }
}

void AudioSource::Play() {
    AudioBackend& backend = Audio::Backend();
    // The old voice stops before CanPlay is asked, so a refused Play still ends what was playing.
    if (main_ != 0) {
        backend.Stop(main_);
        main_ = 0;
    }
    if (CanPlay(clip, "Play")) {
        main_ = backend.Play(Request(clip, 1.0f, false));
    }
}

void AudioSource::Pause() {
    AudioBackend& backend = Audio::Backend();
    backend.Pause(main_);
    for (const OneShot& s : oneShots_) {
        backend.Pause(s.voice);
    }
}

void AudioSource::UnPause() {
    AudioBackend& backend = Audio::Backend();
    backend.Resume(main_);
    for (const OneShot& s : oneShots_) {
        backend.Resume(s.voice);
    }
}

void AudioSource::Stop() {
    if (main_ == 0 && oneShots_.empty()) {
        return;
    }
    AudioBackend& backend = Audio::Backend();
    backend.Stop(main_);
    main_ = 0;
    for (const OneShot& s : oneShots_) {
        backend.Stop(s.voice);
    }
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale) {
    if (!CanPlay(oneShotClip, "PlayOneShot")) {
        return;
    }
    // Ended one-shots leave the list only here or in Stop; without this call it would grow with
    // each PlayOneShot.
    PruneOneShots();
    if (const VoiceId voice = Audio::Backend().Play(Request(oneShotClip, volumeScale, true)); voice != 0) {
        oneShots_.push_back(OneShot{voice, volumeScale});
    }
}

// The SDL_mixer and silent backends report a paused voice as playing, so a paused one-shot stays
// listed and UnPause can still reach it.
void AudioSource::PruneOneShots() {
    const AudioBackend& backend = Audio::Backend();
    std::erase_if(oneShots_, [&backend](const OneShot& s) { return !backend.IsPlaying(s.voice); });
}

bool AudioSource::IsPlaying() const {
    const AudioBackend& backend = Audio::Backend();
    return main_ != 0 && backend.IsPlaying(main_) && !backend.IsPaused(main_);
}

bool AudioSource::IsPaused() const {
    return main_ != 0 && Audio::Backend().IsPaused(main_);
}

double AudioSource::Time() const {
    return main_ != 0 ? Audio::Backend().Position(main_) : 0.0;
}

std::size_t AudioSource::OneShotCount() const {
    const AudioBackend& backend = Audio::Backend();
    return static_cast<std::size_t>(
        std::count_if(oneShots_.begin(), oneShots_.end(),
                      [&backend](const OneShot& s) { return backend.IsPlaying(s.voice); }));
}

void AudioSource::OnDisable() {
    Stop();
}

// When OnDisable has already stopped the voices, Stop finds no ids and returns at once.
void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
