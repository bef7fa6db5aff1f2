#pragma once
// A backend that plays nothing but keeps every voice's state on the frame clock (Time::Now),
// so sources behave as with a device: voices end after their clip's length, pauses hold the
// position. It records each play for tests and headless runs.
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceTimeline.h"

namespace engine {

struct PlayRecord {
    VoiceId voice = 0;
    std::string clip;
    ObjectId source;
    std::string sourceName;
    float volume = 0.0f;           // heard: 0 when muted
    float requestedVolume = 0.0f;  // asked for, before muting
    bool muted = false;
    bool loop = false;
    bool oneShot = false;
    double time = 0.0;  // frame clock when it started
};

class SilentAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    VoiceId Play(const VoiceRequest& request) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    double Position(VoiceId voice) const override;

    // Every play since the backend was made (or cleared), oldest first.
    const std::vector<PlayRecord>& Plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }
    // The volume a voice is heard at now (0 when muted, stopped or ended).
    float CurrentVolume(VoiceId voice) const;
    std::size_t PlayingVoiceCount() const;

private:
    struct Voice {
        VoiceTimeline timeline;
        float volume;
    };
    const Voice* Find(VoiceId voice) const;
    void Forget();

    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<PlayRecord> plays_;
};

}  // namespace engine
