/*
 * Plays sounds and music through a manager on a silent backend and reads the backend's list of
 * plays for source, volume and looping. A play takes one of its sound's slots, and a timed wait
 * gives it back; time moves only when the runtime steps, so the tests can place a request just
 * before or after that moment. The music and sound switches are kept in the preferences and
 * announced through static events. Preferences, events and backend outlive a runtime, so the
 * fixture resets them around each test.
 */
#include "sound/SoundManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Preferences.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;
using Kelvane::PlayingState;
using Kelvane::SoundManager;

namespace {

// The count is cut to whole frames first and then doubled for the two channels, so it is always
// even. The samples are all zero because only the length matters to the tests.
AudioClipPtr Silence(const char* name, double seconds) {
    return AudioClip::FromSamples(
        name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * AudioClip::kFrequency) * 2, 0));
}

// A sound service as a scene sets it up: the manager on a root node, the music and effects
// sources on children, a fresh preferences store and a silent backend. The clock steps 0.05 s;
// `paint` lasts one second, so each play holds its slot for 0.7 s.
struct SoundService : ::testing::Test {
    // The test's name is part of the path as well as the process id, so two tests running in
    // separate processes or one after the other do not share stored switches.
    std::string dir = ::testing::TempDir() + "cubepaint_sound_" + std::to_string(::getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Not owned: the audio system holds the backend, and the pointer is good until Audio::Shutdown
    // in TearDown.
    SilentAudioBackend* backend = nullptr;
    std::unique_ptr<Runtime> rt;
    SoundManager* manager = nullptr;
    std::vector<bool> musicEvents;
    std::vector<bool> soundEvents;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        FileSystem::SetPersistentDataPath(dir);
        // Comes after the folder is emptied and the path set, so the values in memory are read
        // anew from there and a switch stored by an earlier test is forgotten.
        Preferences::Reload();
        backend =
            &static_cast<SilentAudioBackend&>(Audio::SetBackend(std::make_unique<SilentAudioBackend>()));
        rt = std::make_unique<Runtime>(0.05);
        // The handlers capture the fixture while the events are static. TearDown clears them,
        // since otherwise a later test's event would call into a fixture that no longer exists.
        SoundManager::MusicStatusChanged.Subscribe([this](bool on) { musicEvents.push_back(on); });
        SoundManager::SoundStatusChanged.Subscribe([this](bool on) { soundEvents.push_back(on); });
    }
    void TearDown() override {
        // The scene goes first, so the manager and its sources are destroyed while the audio
        // system is still up.
        rt.reset();
        SoundManager::MusicStatusChanged.Clear();
        SoundManager::SoundStatusChanged.Clear();
        Audio::Shutdown();
        std::filesystem::remove_all(dir);
    }

    // The scene's manager node; null when a manager existed already and the new one removed
    // its node at once.
    SoundManager* Create(bool withSpecial = false) {
        Node* root = rt->ActiveScene().CreateNode("SoundManager");
        auto* m = root->AddComponent<SoundManager>();
        // A duplicate manager has already taken `root` with it, so the function must return before
        // it touches that node again.
        if (m == nullptr) {
            return nullptr;
        }
        // The sources are attached after the component is added but before the next step runs
        // Start, which needs them to apply the stored switches.
        m->bgmSource = root->CreateChild("BGM")->AddComponent<AudioSource>();
        m->sfxSource = root->CreateChild("SFX")->AddComponent<AudioSource>();
        if (withSpecial) {
            m->specialSfxSource = root->CreateChild("SpecialSFX")->AddComponent<AudioSource>();
        }
        m->paint.clip = Silence("paint", 1.0);
        m->button.clip = Silence("button", 0.2);
        m->background.clip = Silence("background", 8.0);
        return m;
    }
    void StartManager(bool withSpecial = false) {
        manager = Create(withSpecial);
        rt->Step();  // Start applies the switches
    }
    void RunUntil(double time) {
        // Added steps of 0.05 can end a hair below the target, and without the tolerance that
        // would cost one frame too many.
        while (Time::Now() < time - 1e-9) {
            rt->Step();
        }
    }
    // Lists the volumes that could be heard, in order of play. A play on a muted source is listed
    // as 0 here even though its record also holds the volume asked for.
    std::vector<float> Volumes() const {
        std::vector<float> out;
        for (const PlayRecord& r : backend->Plays()) {
            out.push_back(r.volume);
        }
        return out;
    }
};

}  // namespace

TEST_F(SoundService, EightQuickRequestsStartSevenAndTheEighthIsDroppedUntilAWaitEnds) {
    StartManager();
    const double t0 = Time::Now();
    for (int i = 0; i < 8; ++i) {
        // The returned coroutine is empty when the request was dropped. The handle is let go at
        // the end of each turn, yet the count still reaches 7, so a wait does not depend on anyone
        // holding its handle.
        const Coroutine play = manager->PlaySound(manager->paint);
        EXPECT_EQ(static_cast<bool>(play), i < 7) << "request " << i;
    }
    EXPECT_EQ(manager->paint.simultaneousPlayCount, 7);
    // Auto-scaled: each new copy plays at 1 / count.
    EXPECT_EQ(Volumes(),
              (std::vector<float>{1.0f, 1.0f / 2, 1.0f / 3, 1.0f / 4, 1.0f / 5, 1.0f / 6, 1.0f / 7}));

    // The eighth request, dropped at the start, neither took a slot nor lengthened a wait, so all
    // seven slots come free together at 0.7 s.
    RunUntil(t0 + 0.65);
    manager->PlaySound(manager->paint);
    EXPECT_EQ(backend->Plays().size(), 7u);  // still dropped: every wait runs to 0.7 s

    RunUntil(t0 + 0.7);
    EXPECT_EQ(manager->paint.simultaneousPlayCount, 0);
    manager->PlaySound(manager->paint);
    ASSERT_EQ(backend->Plays().size(), 8u);
    EXPECT_FLOAT_EQ(backend->Plays().back().volume, 1.0f);
}

TEST_F(SoundService, OverlappingPlaysShareTheVolumeAndTheSlotComesBack) {
    StartManager();
    manager->PlaySound(manager->paint);
    rt->Run(4);  // 0.2 s later, the first is still running
    manager->PlaySound(manager->paint);
    EXPECT_EQ(Volumes(), (std::vector<float>{1.0f, 0.5f}));
    EXPECT_EQ(manager->sfxSource->OneShotCount(), 2u);  // over each other, neither cut off

    // Counted from the first play, this is 0.2 + 0.6 = 0.8 s. The first slot came back at 0.7 s
    // and the second is held until 0.9 s, so the next play is the second of two and gets half the
    // volume.
    rt->Run(12);  // the first play's wait is over, the second's is not
    EXPECT_EQ(manager->paint.simultaneousPlayCount, 1);
    manager->PlaySound(manager->paint);
    EXPECT_FLOAT_EQ(backend->Plays().back().volume, 0.5f);
    // Other sounds count on their own.
    manager->PlaySound(manager->button);
    EXPECT_FLOAT_EQ(backend->Plays().back().volume, 1.0f);
}

// With auto-scaling a play gets maxVolumeScale divided by the number of copies running, itself
// included: a scale of 0.6 gives 0.6 and then 0.6 / 2 = 0.3. Without it both copies play at 0.6. A
// special sound changes only the source, and only when there is a special one.
TEST_F(SoundService, VolumeScaleAndSourceFollowTheRequest) {
    struct Case {
        bool hasSpecialSource;
        bool isSpecialSound;
        bool autoScaleVolume;
        float maxVolumeScale;
        const char* source;
        float secondVolume;
    };
    const Case cases[] = {
        {false, false, true, 1.0f, "SFX", 0.5f},  {false, false, true, 0.6f, "SFX", 0.3f},
        {false, false, false, 0.6f, "SFX", 0.6f}, {true, true, true, 1.0f, "SpecialSFX", 0.5f},
        {false, true, true, 1.0f, "SFX", 0.5f},  // no special source: the effects source plays it
        {true, false, true, 1.0f, "SFX", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.isSpecialSound ? " special" : "") +
                     (c.autoScaleVolume ? " auto" : "") + " " + std::to_string(c.maxVolumeScale));
        // Assigning the new runtime directly would build it while the old one was still alive,
        // because the right-hand side is made before the old object is destroyed.
        rt.reset();  // the old scene goes first, its manager with it
        rt = std::make_unique<Runtime>(0.05);
        // The backend is the same for all the cases, so its list is emptied to leave just this
        // case's two plays.
        backend->ClearPlays();
        StartManager(c.hasSpecialSource);
        manager->PlaySound(manager->paint, c.isSpecialSound, c.autoScaleVolume, c.maxVolumeScale);
        manager->PlaySound(manager->paint, c.isSpecialSound, c.autoScaleVolume, c.maxVolumeScale);
        ASSERT_EQ(backend->Plays().size(), 2u);
        EXPECT_EQ(backend->Plays()[1].sourceName, c.source);
        EXPECT_FLOAT_EQ(backend->Plays()[0].volume, c.maxVolumeScale);
        EXPECT_FLOAT_EQ(backend->Plays()[1].volume, c.secondVolume);
    }
}

TEST_F(SoundService, TogglingMusicOffPausesItAndOnResumesFromThere) {
    StartManager();
    manager->PlayMusic(manager->background);
    EXPECT_EQ(manager->musicState, PlayingState::Playing);
    ASSERT_EQ(backend->Plays().size(), 1u);
    EXPECT_TRUE(backend->Plays()[0].loop);
    EXPECT_EQ(backend->Plays()[0].sourceName, "BGM");
    rt->Run(20);  // one second in

    manager->ToggleMusic();
    EXPECT_TRUE(manager->IsMusicOff());
    // The fallback of -1 tells a stored 0 from a switch that was never written.
    EXPECT_EQ(Preferences::GetInt("MusicPreference", -1), 0);
    EXPECT_EQ(manager->musicState, PlayingState::Paused);
    EXPECT_TRUE(manager->bgmSource->IsPaused());
    EXPECT_TRUE(manager->bgmSource->Mute());
    const double pausedAt = manager->bgmSource->Time();
    // Twenty frames of 0.05 s. The next forty, two seconds more, must not move the position while
    // the music is paused.
    EXPECT_NEAR(pausedAt, 1.0, 1e-9);
    rt->Run(40);
    EXPECT_DOUBLE_EQ(manager->bgmSource->Time(), pausedAt);

    manager->ToggleMusic();
    EXPECT_FALSE(manager->IsMusicOff());
    EXPECT_EQ(manager->musicState, PlayingState::Playing);
    EXPECT_TRUE(manager->bgmSource->IsPlaying());
    EXPECT_FALSE(manager->bgmSource->Mute());
    rt->Run(10);
    EXPECT_NEAR(manager->bgmSource->Time(), pausedAt + 0.5, 1e-9);
    EXPECT_EQ(backend->Plays().size(), 1u);  // resumed, not restarted
    // One event for each toggle, carrying the new state: off, then on. The sound switch has its
    // own event, which stays silent here.
    EXPECT_EQ(musicEvents, (std::vector<bool>{false, true}));
    EXPECT_TRUE(soundEvents.empty());
}

// Pausing works only from Playing and resuming only from Paused; called in another state they
// leave it alone. Stopping forgets the pause, so music that was stopped needs a new PlayMusic.
TEST_F(SoundService, MusicStateMovesOnlyAlongItsRules) {
    StartManager();
    manager->ResumeMusic();  // not paused: nothing
    EXPECT_EQ(manager->musicState, PlayingState::Stopped);
    manager->PauseMusic();  // not playing: nothing
    EXPECT_EQ(manager->musicState, PlayingState::Stopped);

    manager->PlayMusic(manager->background, false);
    EXPECT_FALSE(backend->Plays()[0].loop);
    manager->PauseMusic();
    EXPECT_EQ(manager->musicState, PlayingState::Paused);
    manager->ResumeMusic();
    EXPECT_EQ(manager->musicState, PlayingState::Playing);
    manager->StopMusic();
    EXPECT_EQ(manager->musicState, PlayingState::Stopped);
    EXPECT_FALSE(manager->bgmSource->IsPlaying());

    // Music switched off while stopped: switching it on again does not start it.
    manager->ToggleMusic();
    manager->ToggleMusic();
    EXPECT_EQ(manager->musicState, PlayingState::Stopped);
    EXPECT_FALSE(manager->bgmSource->IsPlaying());
}

// Muting does not hold a request back: the play still reaches the backend at volume 0 and takes a
// slot, so the count stays right if the sound is switched on in the middle. The plain and the
// special play belong to the same sound and share one count, although they use different sources.
TEST_F(SoundService, SoundSwitchMutesEffectsButPlaysStillTakeTheirSlots) {
    StartManager(true);
    manager->ToggleSound();
    EXPECT_TRUE(manager->IsSoundOff());
    EXPECT_TRUE(manager->sfxSource->Mute());
    EXPECT_TRUE(manager->specialSfxSource->Mute());
    EXPECT_FALSE(manager->bgmSource->Mute());

    manager->PlaySound(manager->paint);
    manager->PlaySound(manager->paint, true);
    EXPECT_EQ(manager->paint.simultaneousPlayCount, 2);
    EXPECT_EQ(Volumes(), (std::vector<float>{0.0f, 0.0f}));
    // The second copy still asked for 1 / 2; only the mute brought it down to 0.
    EXPECT_FLOAT_EQ(backend->Plays()[1].requestedVolume, 0.5f);

    manager->SetSoundOn(true);
    manager->SetSoundOn(true);  // no change: no second event
    EXPECT_FALSE(manager->sfxSource->Mute());
    EXPECT_EQ(soundEvents, (std::vector<bool>{false, true}));
}

TEST_F(SoundService, StoredSwitchesAreAppliedBeforeTheFirstFrameWithoutEvents) {
    struct Case {
        int music;  // -1: never written (a fresh install)
        int sound;
    };
    const Case cases[] = {{-1, -1}, {0, 1}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + " " + std::to_string(c.sound));
        rt.reset();  // the old scene goes first, its manager with it
        rt = std::make_unique<Runtime>(0.05);
        Preferences::DeleteAll();
        // In the table both values are -1 or neither is, so testing one of them is enough to leave
        // the store empty.
        if (c.music >= 0) {
            Preferences::SetInt("MusicPreference", c.music);
            Preferences::SetInt("SoundPreference", c.sound);
        }
        // Create is used instead of StartManager to get a look at the sources between the building
        // of the scene and the first frame.
        manager = Create();
        EXPECT_FALSE(manager->bgmSource->Mute());  // not yet: Start has not run
        rt->Step();
        // A switch that was never written counts as on: -1 is not 0, so a fresh install starts
        // with music and sound.
        const bool musicOn = c.music != 0;
        const bool soundOn = c.sound != 0;
        EXPECT_EQ(manager->IsMusicOff(), !musicOn);
        EXPECT_EQ(manager->IsSoundOff(), !soundOn);
        EXPECT_EQ(manager->bgmSource->Mute(), !musicOn);
        EXPECT_EQ(manager->sfxSource->Mute(), !soundOn);
        // Applying a stored switch is not a change. Code that needs the state at start has to ask
        // the manager, as no event will bring it.
        EXPECT_TRUE(musicEvents.empty());
        EXPECT_TRUE(soundEvents.empty());
    }
}

TEST_F(SoundService, OneInstanceSurvivesSceneLoadsAndADuplicateRemovesItself) {
    // The builder runs on each load of the scene, so the second load below tries to make another
    // manager while the first is still there.
    rt->RegisterScene("Game", [this](Scene&) { Create(); });
    rt->LoadSceneNow("Game");
    SoundManager* first = SoundManager::Instance;
    ASSERT_NE(first, nullptr);
    // The handle shows whether the object is still alive, which comparing raw pointers could not.
    const Handle<SoundManager> firstHandle(first);
    const std::size_t roots = rt->ActiveScene().RootCount();
    EXPECT_EQ(roots, 1u);

    // The scene builds a second manager on every load; it removes its node at once.
    rt->LoadScene("Game");
    rt->Step();
    EXPECT_TRUE(firstHandle);
    EXPECT_EQ(SoundManager::Instance, first);
    // The survivor is itself a root of the new scene, so a count of one means that the duplicate's
    // node is gone.
    EXPECT_EQ(rt->ActiveScene().RootCount(), 1u);

    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(rt->ActiveScene().RootCount(), 1u);
    EXPECT_EQ(SoundManager::Instance, first);
}

// The clock does not move between the plays and the checks, so the slots come back through the
// deactivation and not because the waits ran out. If they stayed taken, a sound cut off with seven
// copies running could not be played again.
TEST_F(SoundService, PlaysCutShortByDeactivationGiveTheirSlotsBack) {
    StartManager();
    for (int i = 0; i < 7; ++i) {
        manager->PlaySound(manager->paint);
    }
    manager->GetNode()->SetActive(false);
    EXPECT_EQ(manager->paint.simultaneousPlayCount, 0);
    manager->GetNode()->SetActive(true);
    EXPECT_TRUE(static_cast<bool>(manager->PlaySound(manager->paint)));
}

TEST_F(SoundService, BadClipFileIsReportedAndItsSoundPlaysNothing) {
    StartManager();
    const std::string path = dir + "/broken.wav";
    // The text begins like a WAV file but holds no usable sound, so the file is found and opened
    // and fails only when it is read.
    ASSERT_TRUE(FileSystem::WriteTextAtomic(path, "RIFF....WAVEnot really"));
    // Has to exist before the load, or the error naming the file would not be captured.
    LogCapture log;
    manager->paint.clip = AudioClip::Load(path);
    EXPECT_EQ(manager->paint.clip, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.wav"));

    manager->PlaySound(manager->paint);
    manager->PlayMusic(manager->paint);
    EXPECT_TRUE(backend->Plays().empty());
    EXPECT_EQ(manager->paint.simultaneousPlayCount, 0);
    // One warning for the sound and one for the music. With no clip neither call starts a play,
    // and the sound's count stays at 0, so no slot is held for something that never ran.
    EXPECT_GE(log.Count(LogLevel::Warning), 2u);
    rt->Run(3);
}
