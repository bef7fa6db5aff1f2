/*
 * Maps voice ids to SDL_mixer channels and back: voices_ holds each voice's channel, clip and
 * timeline, and channelOwner_ the id last put on each channel. Play forgets ended voices, gets a
 * converted chunk, finds a free channel, and creates an id only once the channel has started. The
 * queries and volume or pause calls go through Find, which asks the mixer whether the channel
 * still plays, so an ended voice counts as gone even while its entry remains.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

constexpr int kFirstChannelCount = 16;

// Scales 0..1 to the mixer's 0..128 and rounds to the nearest step: 0.3 gives 38.4, so 38.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no audio subsystem: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(AudioClip::kFrequency, AUDIO_S16SYS, AudioClip::kChannels, 1024) != 0) {
        Log::Warning(std::string("Audio: no audio device opens: ") + Mix_GetError());
        // Balances the SDL_InitSubSystem above; on success the destructor does this instead.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device may open with other values than those asked for, so the real ones are read back;
    // ChunkFor converts clips to them.
    DeviceFormat device{};
    Uint16 format = 0;
    Mix_QuerySpec(&device.frequency, &format, &device.channels);
    device.format = format;
    Mix_AllocateChannels(kFirstChannelCount);
    auto backend = std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(device));
    // channelOwner_ has one entry per mixer channel, 0 for unowned. FreeChannel takes the channel
    // count from its size, so the two must grow together.
    backend->channelOwner_.assign(kFirstChannelCount, 0);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Channels read from the chunks, so they are halted before any chunk is freed. The sample
    // buffers belong to the pcm vectors and go with chunks_ after this body.
    Mix_HaltChannel(-1);
    voices_.clear();
    for (auto& [key, c] : chunks_) {
        Mix_FreeChunk(c.chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const AudioClipPtr& clip) {
    // The map is keyed by clip address, and a new clip can be allocated where a dead one was.
    // Dropping expired entries before the lookup keeps it from getting the dead clip's samples.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) {
        return it->second.chunk;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, AudioClip::kChannels, AudioClip::kFrequency, device_.format,
                          static_cast<Uint8>(device_.channels), device_.frequency) < 0) {
        Log::Error(std::string("Audio: cannot convert '") + clip->Name() +
                   "' for the device: " + SDL_GetError());
        return nullptr;
    }
    Chunk c;
    c.clip = clip;
    const std::size_t bytes = clip->Samples().size() * sizeof(std::int16_t);
    // SDL converts in place and may need len_mult times the input on the way: 1000 bytes with a
    // len_mult of 2 need a buffer of 2000.
    c.pcm.resize(bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(c.pcm.data(), clip->Samples().data(), bytes);
    cvt.buf = c.pcm.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
        Log::Error(std::string("Audio: cannot convert '") + clip->Name() +
                   "' for the device: " + SDL_GetError());
        return nullptr;
    }
    // len_cvt is the size after conversion; it is set only when a conversion ran, otherwise the
    // input length holds.
    const auto length = static_cast<Uint32>(cvt.needed != 0 ? cvt.len_cvt : cvt.len);
    c.pcm.resize(length);
    c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), length);
    if (c.chunk == nullptr) {
        Log::Error(std::string("Audio: cannot prepare '") + clip->Name() + "': " + Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = c.chunk;
    // The chunk points into pcm. Moving the vector hands over its heap storage, so that pointer
    // stays valid inside the map.
    chunks_.emplace(clip.get(), std::move(c));
    return chunk;
}

// Returns a channel that is not playing, or a negative number if there is none even after growing.
// Paused channels count as playing and are not reused. With 16 busy channels the mixer and
// channelOwner_ both go to 32, the new ones unowned.
int SdlMixerBackend::FreeChannel() {
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        const int count = static_cast<int>(channelOwner_.size());
        Mix_AllocateChannels(count * 2);
        channelOwner_.resize(static_cast<std::size_t>(count) * 2, 0);
        channel = Mix_GroupAvailable(-1);
    }
    return channel;
}

VoiceId SdlMixerBackend::Play(const VoiceRequest& request) {
    if (!request.clip) {
        return 0;
    }
    // Must come before ChunkFor: an ended voice still holds its clip, and the clip's chunk can be
    // dropped only once that reference is gone.
    ForgetEnded();
    Mix_Chunk* chunk = ChunkFor(request.clip);
    const int channel = chunk != nullptr ? FreeChannel() : -1;
    if (channel < 0) {
        return 0;
    }
    // The volume is set before the channel starts so no sample plays at a previous voice's level.
    Mix_Volume(channel, MixerVolume(request.volume));
    // For SDL_mixer -1 repeats without end and 0 plays the chunk once.
    if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
        Log::Error(std::string("Audio: cannot play '") + request.clip->Name() + "': " + Mix_GetError());
        return 0;
    }
    const VoiceId id = NextVoiceId();
    // The mixer runs on its own, so a voice can end after ForgetEnded and leave its channel free
    // but still owned. Its entry must go, or the old id would act on the new voice's channel.
    if (const VoiceId old = channelOwner_[static_cast<std::size_t>(channel)]; old != 0) {
        voices_.erase(old);
    }
    channelOwner_[static_cast<std::size_t>(channel)] = id;
    voices_.emplace(id,
                    Voice{channel, request.clip,
                          VoiceTimeline(Time::RealtimeSinceStartup(), request.clip->Length(), request.loop)});
    return id;
}

// Mix_Playing is also nonzero for a paused channel, so paused voices are found and can be resumed.
const SdlMixerBackend::Voice* SdlMixerBackend::Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || Mix_Playing(it->second.channel) == 0) {
        return nullptr;
    }
    return &it->second;
}

void SdlMixerBackend::ForgetEnded() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (Mix_Playing(it->second.channel) == 0) {
            channelOwner_[static_cast<std::size_t>(it->second.channel)] = 0;
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
    if (const Voice* v = Find(voice)) {
        Mix_Volume(v->channel, MixerVolume(volume));
    }
}

void SdlMixerBackend::Pause(VoiceId voice) {
    // Find gives only const access, so the entry is looked up here to change its timeline, and
    // Find just tests that the voice has not ended.
    if (auto it = voices_.find(voice); it != voices_.end() && Find(voice) != nullptr) {
        Mix_Pause(it->second.channel);
        // Position reads the timeline alone, so it must pause and resume together with the
        // channel.
        it->second.timeline.Pause(Time::RealtimeSinceStartup());
    }
}

void SdlMixerBackend::Resume(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end() && Find(voice) != nullptr) {
        Mix_Resume(it->second.channel);
        it->second.timeline.Resume(Time::RealtimeSinceStartup());
    }
}

void SdlMixerBackend::Stop(VoiceId voice) {
    // Find is not used, so the entry of an ended voice is removed too. Play erases the old entry
    // when it reuses a channel, so the halt cannot cut off another voice.
    if (auto it = voices_.find(voice); it != voices_.end()) {
        Mix_HaltChannel(it->second.channel);
        channelOwner_[static_cast<std::size_t>(it->second.channel)] = 0;
        voices_.erase(it);
    }
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
    return Find(voice) != nullptr;
}

bool SdlMixerBackend::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr && Mix_Paused(v->channel) != 0;
}

double SdlMixerBackend::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr ? v->timeline.Position(Time::RealtimeSinceStartup()) : 0.0;
}

}  // namespace engine
