#pragma once
// Where sources send their sounds. A voice is one playing clip; sources start, pause, resume,
// stop and re-volume voices and ask whether they still play. Every call comes from the main
// thread. Voices that ended are forgotten by the backend; asking about them is allowed.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {

// 0 is no voice.
using VoiceId = std::uint64_t;

struct VoiceRequest {
    AudioClipPtr clip;
    float volume = 1.0f;  // what is heard: 0 when the source is muted
    bool loop = false;
    bool oneShot = false;
    ObjectId source;               // the AudioSource asking
    std::string sourceName;        // its node's name, for records and logs
    float requestedVolume = 1.0f;  // the volume asked for, before muting
    bool muted = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* Name() const = 0;
    // Starts a voice; 0 when it cannot play (the reason is in the log).
    virtual VoiceId Play(const VoiceRequest& request) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // Started and neither stopped nor at its end (a paused voice still plays).
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual bool IsPaused(VoiceId voice) const = 0;
    // Seconds into the clip.
    virtual double Position(VoiceId voice) const = 0;

protected:
    // Unique across every backend of the run, so a voice id kept past a backend change can
    // never name a voice of the new one.
    static VoiceId NextVoiceId();
};

// The backend every source uses. Chosen on first use: the silent one when CUBEPAINT_AUDIO is
// "silent", SDL_AUDIODRIVER is "dummy", or no audio device opens; else SDL_mixer.
class Audio {
public:
    static AudioBackend& Backend();
    // Replaces the backend (tests install a fresh silent one); returns the new one.
    static AudioBackend& SetBackend(std::unique_ptr<AudioBackend> backend);
    // Closes the device; the next use chooses again.
    static void Shutdown();
};

}  // namespace engine
