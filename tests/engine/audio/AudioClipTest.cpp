/*
 * Loads sound files from disk through AudioClip::Load and checks the decoded samples, or the
 * logged error when a file cannot be used. Good input comes from the audiotest encoders, bad input
 * from cut or made-up bytes. Each test writes into its own directory, which the fixture removes
 * afterwards.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/audio/SoundFiles.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// The process id and the test name in the path keep tests that run in parallel processes out of
// each other's files.
struct AudioClipFiles : ::testing::Test {
    std::string dir;
    void SetUp() override {
        dir = ::testing::TempDir() + "cubepaint_clip_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Returns the full path, which is what Load takes and what the error log must contain.
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        const std::string path = dir + "/" + name;
        audiotest::WriteFile(path, bytes);
        return path;
    }
};

std::vector<unsigned char> Text(const std::string& s) {
    return {s.begin(), s.end()};
}

}  // namespace

TEST_F(AudioClipFiles, DecodesWavAndOggToStereoAtTheClipRate) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        float seconds;
    };
    const Case cases[] = {
        {"mono22k.wav", audiotest::WavBytes(22050, 1, 0.5), 0.5f},
        {"stereo48k.wav", audiotest::WavBytes(48000, 2, 0.25), 0.25f},
        {"mono44k.ogg", audiotest::OggBytes(44100, 1, 1.0), 1.0f},
        {"mono22k.ogg", audiotest::OggBytes(22050, 1, 0.3), 0.3f},
        {"stereo32k.ogg", audiotest::OggBytes(32000, 2, 0.4), 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioClipPtr clip = AudioClip::Load(Write(c.name, c.bytes));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), c.name);
        // The tolerance of a millisecond is about 44 frames at the clip rate, so a lost block of
        // 1024 frames would show.
        EXPECT_NEAR(clip->Length(), c.seconds, 0.001f);  // nothing lost in resampling
        // Samples are interleaved, left then right, hence two per frame and the step of two below.
        EXPECT_EQ(clip->Samples().size(), clip->FrameCount() * 2);
        // A 440 Hz tone at 0.3 survives decoding: loud enough and identical in both channels
        // (mono files are spread to both).
        std::int16_t peak = 0;
        for (std::size_t i = 0; i < clip->Samples().size(); i += 2) {
            EXPECT_NEAR(clip->Samples()[i], clip->Samples()[i + 1], 2) << "frame " << i / 2;
            peak = std::max(peak, static_cast<std::int16_t>(std::abs(clip->Samples()[i])));
        }
        // A peak of 0.3 is about 9830 of 32767; the margin of 0.05 leaves room for lossy Vorbis
        // coding and resampling.
        EXPECT_NEAR(peak / 32767.0, 0.3, 0.05);
    }
}

TEST_F(AudioClipFiles, MissingOrBadFilesAreReportedWithTheirNameAndGiveNoClip) {
    std::vector<unsigned char> truncatedWav = audiotest::WavBytes(44100, 1, 0.1);
    // The RIFF header takes 12 bytes and the chunk header 8, so 10 of the 16 format bytes remain.
    truncatedWav.resize(30);  // cut inside the format chunk
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool create;
    };
    const Case cases[] = {
        {"missing.wav", {}, false},
        {"empty.wav", {}, true},
        {"notes.ogg", Text("these are not the sounds you are looking for"), true},
        {"truncated.wav", truncatedWav, true},
        {"riff-but-empty.wav", Text("RIFF\x04\x00\x00\x00WAVE"), true},
        {"garbage.ogg", Text("OggS and then nothing a decoder could use"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing file gets a path in the same directory but is never written.
        const std::string path = c.create ? Write(c.name, c.bytes) : dir + "/" + c.name;
        // A new capture for each case, so an earlier error cannot satisfy the check.
        LogCapture log;
        EXPECT_EQ(AudioClip::Load(path), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, path))
            << (log.Entries().empty() ? "" : log.Entries()[0].message);
    }
}

TEST(AudioClip, FromSamplesKeepsWholeFramesOnly) {
    // 44101 stereo frames and one stray sample: the half frame is dropped, and the one frame
    // beyond a second stays within the length tolerance.
    const AudioClipPtr clip = AudioClip::FromSamples("odd", std::vector<std::int16_t>(44101 * 2 + 1, 0));
    EXPECT_EQ(clip->FrameCount(), 44101u);
    EXPECT_NEAR(clip->Length(), 1.0f, 1e-4f);
}
