#pragma once
// Plays voices on SDL_mixer channels. Each clip is converted once to the device format and
// kept while the clip lives; channels are added when every one is busy.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceTimeline.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerBackend final : public AudioBackend {
public:
    // Null (with the reason in the log) when no audio device opens.
    static std::unique_ptr<SdlMixerBackend> Open();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    const char* Name() const override { return "SDL_mixer"; }
    VoiceId Play(const VoiceRequest& request) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    double Position(VoiceId voice) const override;

private:
    struct DeviceFormat {
        int frequency;
        unsigned short format;
        int channels;
    };
    struct Chunk {
        std::weak_ptr<const AudioClip> clip;
        std::vector<unsigned char> pcm;  // the chunk points into this
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        int channel;
        AudioClipPtr clip;  // keeps the clip, and so its chunk, alive while it plays
        VoiceTimeline timeline;
    };

    explicit SdlMixerBackend(DeviceFormat device) : device_(device) {}
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    int FreeChannel();
    const Voice* Find(VoiceId voice) const;
    void ForgetEnded();

    DeviceFormat device_;
    std::unordered_map<const AudioClip*, Chunk> chunks_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelOwner_;
};

}  // namespace engine
