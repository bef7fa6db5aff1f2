/*
 * Simulates voices as map entries, each with a timeline and a volume, and adds a PlayRecord for
 * each accepted play. Nothing signals the end of a voice: its timeline is compared with the frame
 * clock when someone asks, and Find treats a finished one as absent. Play erases finished entries
 * through Forget, while the records stay until ClearPlays.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

VoiceId SilentAudioBackend::Play(const VoiceRequest& request) {
    if (!request.clip) {
        return 0;
    }
    Forget();
    const double now = Time::Now();
    const VoiceId id = NextVoiceId();
    voices_.emplace(id, Voice{VoiceTimeline(now, request.clip->Length(), request.loop), request.volume});
    // The record keeps the volumes and flags as they were at the start; a later SetVolume changes
    // only the entry in voices_.
    plays_.push_back(PlayRecord{id, request.clip->Name(), request.source, request.sourceName, request.volume,
                                request.requestedVolume, request.muted, request.loop, request.oneShot, now});
    return id;
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.volume = volume;
    }
}

void SilentAudioBackend::Pause(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.timeline.Pause(Time::Now());
    }
}

void SilentAudioBackend::Resume(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.timeline.Resume(Time::Now());
    }
}

void SilentAudioBackend::Stop(VoiceId voice) {
    voices_.erase(voice);
}

// A 2-second clip started at 10 is found at 11.9 and gone at 12. A looping voice never finishes,
// so it is found until Stop erases it.
const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.timeline.Finished(Time::Now())) {
        return nullptr;
    }
    return &it->second;
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) const {
    return Find(voice) != nullptr;
}

bool SilentAudioBackend::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr && v->timeline.Paused();
}

double SilentAudioBackend::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr ? v->timeline.Position(Time::Now()) : 0.0;
}

float SilentAudioBackend::CurrentVolume(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr ? v->volume : 0.0f;
}

// Tests each timeline instead of using the map's size, because finished entries linger until the
// next Play. Paused voices are counted.
std::size_t SilentAudioBackend::PlayingVoiceCount() const {
    const double now = Time::Now();
    return static_cast<std::size_t>(std::count_if(
        voices_.begin(), voices_.end(), [now](const auto& kv) { return !kv.second.timeline.Finished(now); }));
}

void SilentAudioBackend::Forget() {
    const double now = Time::Now();
    std::erase_if(voices_, [now](const auto& kv) { return kv.second.timeline.Finished(now); });
}

}  // namespace engine
