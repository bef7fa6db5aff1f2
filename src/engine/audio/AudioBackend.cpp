/*
 * Owns the single audio backend and picks it lazily: the first call to Backend runs Choose, which
 * falls back to the silent backend when no device opens. SetBackend and Shutdown replace or
 * destroy that object, so a reference from an earlier Backend call must not be kept across them.
 */
#include "engine/audio/AudioBackend.h"

#include <cstdlib>
#include <string_view>

#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

bool EnvIs(const char* name, std::string_view value) {
    const char* v = std::getenv(name);
    // An unset variable matches nothing; the comparison is exact and case-sensitive.
    return v != nullptr && value == v;
}

std::unique_ptr<AudioBackend> Choose() {
    if (EnvIs("CUBEPAINT_AUDIO", "silent") || EnvIs("SDL_AUDIODRIVER", "dummy")) {
        Log::Info("Audio: silent backend (asked for by the environment)");
        return std::make_unique<SilentAudioBackend>();
    }
    if (std::unique_ptr<SdlMixerBackend> device = SdlMixerBackend::Open()) {
        Log::Info("Audio: SDL_mixer backend");
        return device;
    }
    Log::Info("Audio: silent backend (no audio device)");
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace

VoiceId AudioBackend::NextVoiceId() {
    static VoiceId next = 0;
    // Incremented before it is returned, so the first id is 1 and 0 stays free to mean no voice.
    return ++next;
}

AudioBackend& Audio::Backend() {
    std::unique_ptr<AudioBackend>& backend = Current();
    if (!backend) {
        backend = Choose();
    }
    return *backend;
}

AudioBackend& Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    Current() = std::move(backend);
    // Going through Backend means that a null argument leads to a fresh choice and not to a null
    // reference.
    return Backend();
}

void Audio::Shutdown() {
    Current().reset();
}

}  // namespace engine
