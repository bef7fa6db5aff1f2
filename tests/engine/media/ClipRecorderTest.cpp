/*
 * Records a camera through a real renderer and checks the clips that come out. The scene paints
 * each frame in a colour that encodes its frame number, so reading one pixel of a recorded frame
 * tells when it was taken. Each test sets up the recorder, starts it, runs the runtime for a
 * number of frames and takes the clip from Stop.
 */
#include "engine/media/ClipRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/WithRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"

namespace {

// Paints the camera's background with the frame number in its red channel, so each
// recorded frame tells which frame it was taken from.
class FrameCounter final : public engine::ComponentT<FrameCounter> {
public:
    void Update() override {
        // The remainder keeps the number within 0 to 255, so it survives storage in an 8-bit
        // channel.
        const auto frame = static_cast<float>(engine::Time::FrameCount() % 256);
        GetNode()->GetComponent<engine::Camera>()->backgroundColor =
            engine::Color(frame / 255.0f, 0.5f, 0.25f, 1.0f);
    }
};

// A 64 x 48 screen (WithRenderer's) drawn every frame at 30 frames a second.
struct RecorderScene : ::testing::Test {
    void SetUp() override {
        engine::Screen::SetSize(64, 48);
        runtime_ = std::make_unique<engine::Runtime>(1.0 / 30.0);
        hook_ = engine::Renderer::Current()->AttachTo(*runtime_, false);
        engine::Node* node = runtime_->ActiveScene().CreateNode("Main Camera");
        node->SetTag(engine::kMainCameraTag);
        node->AddComponent<engine::Camera>();
        node->AddComponent<FrameCounter>();
        recorder_ = node->AddComponent<engine::ClipRecorder>();
    }
    void TearDown() override {
        // The runtime is null if SetUp did not get as far as building it. The hook has to come off
        // while the runtime still exists.
        if (runtime_) {
            runtime_->RemoveHook(hook_);
        }
        runtime_.reset();
    }
    static int Red(const engine::Texture& frame) {
        // Undoes the encoding: a red of 58/255 reads back as 58, with rounding to absorb float
        // error.
        return static_cast<int>(
            std::lround(frame.GetPixel(frame.Width() / 2, frame.Height() / 2).r * 255.0f));
    }

    std::unique_ptr<engine::Runtime> runtime_;
    engine::ClipRecorder* recorder_ = nullptr;
    int hook_ = 0;
};

using ClipRecorderTest = WithRenderer<RecorderScene>;

TEST_F(ClipRecorderTest, TheClipHoldsTheLastSecondsAtTheRecordedRateOldestFirst) {
    // With auto height on, the 999 is ignored: a width of 32 on a 64 x 48 screen gives 32 * 48 /
    // 64 = 24.
    recorder_->Setup(true, 32, 999, 15, 1);
    ASSERT_TRUE(recorder_->Record());
    const std::int64_t first = engine::Time::FrameCount() + 1;
    // Sixty steps at 30 a second offer about 30 pictures at 15 a second, twice what the clip may
    // hold, so the older half must be dropped.
    runtime_->Run(60);  // two seconds
    const engine::AnimatedClipPtr clip = recorder_->Stop();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Width(), 32);
    EXPECT_EQ(clip->Height(), 24) << "the height follows the 4:3 screen";
    EXPECT_EQ(clip->FramesPerSecond(), 15);
    ASSERT_EQ(clip->FrameCount(), 15u) << "one second at 15 frames a second";
    // Every other frame of 30 was taken, the newest from the last frames drawn.
    for (std::size_t i = 1; i < clip->FrameCount(); ++i) {
        EXPECT_EQ(Red(*clip->Frames()[i]) - Red(*clip->Frames()[i - 1]), 2) << i;
    }
    const int last = Red(*clip->Frames().back());
    // If first is 1, frames 1 to 60 are drawn and taking every other one ends at 59 or 60. The
    // bound of 58 accepts either phase.
    EXPECT_GE(last, static_cast<int>((first + 57) % 256));
    EXPECT_FALSE(recorder_->IsRecording());
    EXPECT_EQ(recorder_->Stop(), nullptr) << "a second stop has nothing";
}

TEST_F(ClipRecorderTest, WithoutAutoHeightThePictureIsCroppedToTheGivenSize) {
    recorder_->Setup(false, 16, 16, 15, 1);
    ASSERT_TRUE(recorder_->Record());
    runtime_->Run(4);
    const engine::AnimatedClipPtr clip = recorder_->Stop();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Width(), 16);
    EXPECT_EQ(clip->Height(), 16);
    EXPECT_GE(clip->FrameCount(), 1u);
}

TEST_F(ClipRecorderTest, ARecorderThatIsNotSetUpRecordsNothing) {
    // Must exist before Record is called, or the warning would go uncaptured.
    engine::LogCapture log;
    EXPECT_FALSE(recorder_->Record());
    runtime_->Run(4);
    EXPECT_EQ(recorder_->Stop(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not set up"));
}

TEST_F(ClipRecorderTest, EachRecordingMakesANewClipAndLeavesTheOldOneWhole) {
    recorder_->Setup(true, 32, 24, 15, 1);
    recorder_->Record();
    runtime_->Run(10);
    const engine::AnimatedClipPtr old = recorder_->Stop();
    ASSERT_NE(old, nullptr);
    // Read before recording again, as the value to compare with later.
    const int oldRed = Red(*old->Frames().back());
    recorder_->Record();
    // Forty steps yield about 20 pictures for 15 places, so the recorder has to reuse places. If
    // it reused the old clip's textures, the old last frame would change.
    runtime_->Run(40);
    const engine::AnimatedClipPtr fresh = recorder_->Stop();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Red(*old->Frames().back()), oldRed) << "the new recording must not write into the old clip";
    EXPECT_NE(Red(*fresh->Frames().back()), oldRed);
}

}  // namespace
