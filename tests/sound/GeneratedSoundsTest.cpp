// The sounds soundgen writes into the build's assets folder: every name the game loads is
// there, decodes, is short where it should be, and stays quiet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/core/FileSystem.h"

using namespace engine;

namespace {

float Peak(const AudioClip& clip) {
    int peak = 0;
    for (std::int16_t s : clip.Samples()) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return static_cast<float>(peak) / 32767.0f;
}

}  // namespace

TEST(GeneratedSounds, EveryGameSoundLoadsByNameShortAndQuiet) {
    struct Case {
        const char* name;
        float maxSeconds;
    };
    const Case cases[] = {
        {"paint", 0.2f},    {"bombPaint", 0.6f},   {"magnifiers", 0.8f}, {"button", 0.1f},
        {"gameOver", 2.0f}, {"unlock", 1.2f},      {"coin", 0.5f},       {"tick", 0.05f},
        {"rewarded", 1.5f}, {"background", 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioClipPtr clip = AudioClip::LoadAsset(std::string("sounds/") + c.name + ".wav");
        ASSERT_NE(clip, nullptr) << "looked in " << FileSystem::ApplicationDataPath();
        EXPECT_GT(clip->Length(), 0.0f);
        EXPECT_LE(clip->Length(), c.maxSeconds);
        EXPECT_GT(Peak(*clip), 0.1f);
        EXPECT_LE(Peak(*clip), 0.35f);
    }
}

TEST(GeneratedSounds, BackgroundMusicLoopsWithoutAClick) {
    const AudioClipPtr clip = AudioClip::LoadAsset("sounds/background.wav");
    ASSERT_NE(clip, nullptr);
    const std::vector<std::int16_t>& s = clip->Samples();
    ASSERT_GT(clip->FrameCount(), 44100u);
    // The jump from the last frame to the first is no bigger than the music's own steps.
    int largestStep = 0;
    for (std::size_t i = 2; i < s.size(); i += 2) {
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 2]));
    }
    const int seam = std::abs(s[0] - s[s.size() - 2]);
    EXPECT_LE(seam, largestStep);
}
