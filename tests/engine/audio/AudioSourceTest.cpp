/*
 * Drives an AudioSource against a silent backend that records each play request, with time
 * advanced by hand through the runtime. A test sets the clip, calls the source, steps the clock
 * and then compares the source's own state with the backend's voices and its log of plays. The log
 * is in order of request, so an index into it names a particular voice. No sound device is needed,
 * and the results do not depend on real time.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// The factor of two is for the stereo pair in each frame. Only the length matters to these tests,
// so the samples are zero.
AudioClipPtr Silence(const char* name, double seconds) {
    return AudioClip::FromSamples(
        name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * AudioClip::kFrequency) * 2, 0));
}

// A source on a node in a running scene, over a fresh silent backend; the clock steps 0.125 s.
struct Source : ::testing::Test {
    // Audio takes ownership and the fixture keeps a reference, cast back to the type just handed
    // in. Being the first member, it is installed before the source exists.
    SilentAudioBackend& backend =
        static_cast<SilentAudioBackend&>(Audio::SetBackend(std::make_unique<SilentAudioBackend>()));
    // 0.125 is exact in binary, so sums of steps are exact and times can be compared without a
    // tolerance.
    Runtime rt{0.125};
    Node* node = rt.ActiveScene().CreateNode("Speaker");
    AudioSource* source = node->AddComponent<AudioSource>();
    AudioClipPtr music = Silence("music", 1.0);
    AudioClipPtr blip = Silence("blip", 0.5);
};

}  // namespace

TEST_F(Source, MainVoiceEndsAfterItsClipUnlessLooping) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        source->clip = music;
        source->loop = loop;
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        // Seven steps fall short of the one-second clip and two more pass its end. The looping
        // voice is then 0.125 s into its second round, while the finished one reports 0.
        rt.Run(7);  // 0.875 s
        EXPECT_TRUE(source->IsPlaying());
        rt.Run(2);  // 1.125 s
        EXPECT_EQ(source->IsPlaying(), loop);
        EXPECT_NEAR(source->Time(), loop ? 0.125 : 0.0, 1e-9);
        source->Stop();
    }
    // One play for each round: going round the loop is not a new request. Entry 1 is the looping
    // one.
    ASSERT_EQ(backend.Plays().size(), 2u);
    EXPECT_EQ(backend.Plays()[1].sourceName, "Speaker");
    EXPECT_EQ(backend.Plays()[1].source, source->Id());
    EXPECT_TRUE(backend.Plays()[1].loop);
}

TEST_F(Source, PauseHoldsEveryVoiceWhereItIsAndUnPauseGoesOnFromThere) {
    source->clip = music;
    source->Play();
    source->PlayOneShot(blip);
    rt.Run(2);  // 0.25 s in
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // Far longer than the 0.25 s the one-shot has left, so a voice that kept running would be
    // gone.
    rt.Run(16);  // two seconds paused: neither voice runs out meanwhile
    EXPECT_DOUBLE_EQ(source->Time(), 0.25);
    EXPECT_EQ(source->OneShotCount(), 1u);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    rt.Run(2);
    EXPECT_DOUBLE_EQ(source->Time(), 0.5);
    EXPECT_EQ(source->OneShotCount(), 0u);  // the one-shot had 0.25 s left
    // Four steps take the main voice from 0.5 s to exactly 1.0 s, the end of its clip.
    rt.Run(4);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(Source, OneShotsPlayOverTheMainVoiceAtSourceVolumeTimesScale) {
    source->clip = music;
    source->SetVolume(0.8f);
    source->Play();
    source->PlayOneShot(blip, 1.0f);
    source->PlayOneShot(blip, 0.5f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->OneShotCount(), 2u);
    ASSERT_EQ(backend.Plays().size(), 3u);
    EXPECT_FALSE(backend.Plays()[0].oneShot);
    // The source's 0.8 times each shot's scale: 0.8 * 1.0 and 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(backend.Plays()[1].volume, 0.8f);
    EXPECT_FLOAT_EQ(backend.Plays()[2].volume, 0.4f);
    EXPECT_TRUE(backend.Plays()[2].oneShot);

    // Play restarts only the main voice.
    source->Play();
    EXPECT_EQ(source->OneShotCount(), 2u);
    // Stop ends them all.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->OneShotCount(), 0u);
    EXPECT_EQ(backend.PlayingVoiceCount(), 0u);
}

TEST_F(Source, MuteSilencesPlayingVoicesWithoutStoppingThem) {
    source->clip = music;
    source->Play();
    source->PlayOneShot(blip, 0.5f);
    // Entry 0 is the main voice and entry 1 the one-shot.
    const VoiceId shot = backend.Plays()[1].voice;
    source->SetMute(true);
    EXPECT_FLOAT_EQ(backend.CurrentVolume(source->MainVoice()), 0.0f);
    EXPECT_FLOAT_EQ(backend.CurrentVolume(shot), 0.0f);
    EXPECT_TRUE(source->IsPlaying());

    source->PlayOneShot(blip, 0.5f);  // asked for while muted: runs, unheard
    // The backend gets volume 0 but the wanted 0.5 is kept beside it.
    EXPECT_FLOAT_EQ(backend.Plays()[2].volume, 0.0f);
    EXPECT_FLOAT_EQ(backend.Plays()[2].requestedVolume, 0.5f);
    EXPECT_TRUE(backend.Plays()[2].muted);

    source->SetMute(false);
    EXPECT_FLOAT_EQ(backend.CurrentVolume(source->MainVoice()), 1.0f);
    EXPECT_FLOAT_EQ(backend.CurrentVolume(shot), 0.5f);
    // 0.625 s is past the end of both half-second shots, the one begun while muted included.
    rt.Run(5);  // a muted voice still ends on time
    EXPECT_EQ(source->OneShotCount(), 0u);
}

TEST_F(Source, RefusesToPlayWhenDisabledOrWithoutClipAndStopsWhenDisabled) {
    {
        LogCapture log;
        source->Play();  // no clip
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "without a clip"));
    }
    source->clip = music;
    source->Play();
    source->PlayOneShot(blip);
    // Deactivating the node ends the main voice and the one-shot together.
    node->SetActive(false);
    EXPECT_EQ(backend.PlayingVoiceCount(), 0u);
    {
        LogCapture log;
        source->Play();
        source->PlayOneShot(blip);
        EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    }
    // The two refused calls reach only the log, never the backend, so the count stays at the first
    // two plays.
    EXPECT_EQ(backend.Plays().size(), 2u);
    node->SetActive(true);
    source->Play();
    // The node is gone after the next step, and the voice it was playing must end with it.
    Destroy(node);
    rt.Step();
    EXPECT_EQ(backend.PlayingVoiceCount(), 0u);
}

TEST_F(Source, VolumeIsClampedAndACopyStartsSilent) {
    source->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.0f);

    source->SetVolume(0.5f);
    source->clip = music;
    source->Play();
    // The copy takes over clip and volume but not the playing voice.
    Node* copy = Instantiate(*node);
    AudioSource* copied = copy->GetComponent<AudioSource>();
    EXPECT_FALSE(copied->IsPlaying());
    EXPECT_FLOAT_EQ(copied->Volume(), 0.5f);
    EXPECT_EQ(copied->clip, music);
    copied->Stop();  // must not touch the original's voice
    EXPECT_TRUE(source->IsPlaying());
}
