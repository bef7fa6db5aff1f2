#include "engine/audio/AudioBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

AudioClipPtr Tone(double seconds) {
    return AudioClip::FromSamples(
        "tone",
        std::vector<std::int16_t>(static_cast<std::size_t>(seconds * AudioClip::kFrequency) * 2, 1000));
}

}  // namespace

TEST(AudioBackendChoice, SilentWhenAskedForOrWhenNoDeviceOpens) {
    struct Case {
        const char* cubepaintAudio;
        const char* sdlDriver;
    };
    const Case cases[] = {
        {"silent", nullptr}, {nullptr, "dummy"}, {nullptr, "no-such-driver"},  // the device fails to open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cubepaintAudio ? c.cubepaintAudio : "-") + " / " +
                     (c.sdlDriver ? c.sdlDriver : "-"));
        const ScopedEnv a("CUBEPAINT_AUDIO", c.cubepaintAudio);
        const ScopedEnv d("SDL_AUDIODRIVER", c.sdlDriver);
        Audio::Shutdown();
        EXPECT_STREQ(Audio::Backend().Name(), "silent");
    }
    Audio::Shutdown();
}

TEST(AudioBackendChoice, NoDeviceIsAWarningNotAFailure) {
    const ScopedEnv d("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    EXPECT_EQ(SdlMixerBackend::Open(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// SDL's dummy driver opens a device that plays into nothing at real speed, which is enough to
// drive the real mixer backend.
TEST(SdlMixerBackend, PlaysPausesAndStopsVoicesOnMixerChannels) {
    const ScopedEnv d("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<SdlMixerBackend> mixer = SdlMixerBackend::Open();
    if (!mixer) {
        GTEST_SKIP() << "the dummy audio driver does not open here";
    }
    const AudioClipPtr clip = Tone(5.0);
    VoiceRequest request;
    request.clip = clip;
    request.volume = 0.5f;
    // More voices than the first set of channels: the backend adds channels.
    std::vector<VoiceId> voices;
    for (int i = 0; i < 40; ++i) {
        voices.push_back(mixer->Play(request));
        ASSERT_NE(voices.back(), 0u) << "voice " << i;
    }
    for (VoiceId v : voices) {
        EXPECT_TRUE(mixer->IsPlaying(v));
    }
    mixer->Pause(voices[3]);
    EXPECT_TRUE(mixer->IsPaused(voices[3]));
    EXPECT_TRUE(mixer->IsPlaying(voices[3]));
    EXPECT_FALSE(mixer->IsPaused(voices[4]));
    mixer->Resume(voices[3]);
    EXPECT_FALSE(mixer->IsPaused(voices[3]));
    mixer->Stop(voices[5]);
    EXPECT_FALSE(mixer->IsPlaying(voices[5]));
    EXPECT_TRUE(mixer->IsPlaying(voices[6]));

    // A stopped voice's channel is reused; the old id stays stopped.
    const VoiceId again = mixer->Play(request);
    EXPECT_TRUE(mixer->IsPlaying(again));
    EXPECT_FALSE(mixer->IsPlaying(voices[5]));
    EXPECT_EQ(mixer->Play(VoiceRequest{}), 0u);  // no clip
}
