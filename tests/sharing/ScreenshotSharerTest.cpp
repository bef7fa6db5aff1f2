/*
 * Steps a small scene by hand, raises the player controller's rebuild events, and checks the clip
 * recorded between them and the still captured after the second. The clip can be read as soon as
 * the end event has been raised, while the still needs more frames, which is why the tests run
 * three frames before asking for it. The last test has no scene and checks the rounding of the
 * clip length on a bare sharer.
 */
#include "sharing/ScreenshotSharer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/WithRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/media/ClipRecorder.h"
#include "engine/render/Camera.h"
#include "painting/PlayerController.h"

using namespace Kelvane;

namespace {

// A main camera drawn on a 64 x 48 screen at 30 frames a second, and the sharer.
struct SharerScene : ::testing::Test {
    std::unique_ptr<engine::Runtime> runtime;
    engine::Camera* camera = nullptr;
    ScreenshotSharer* sharer = nullptr;
    int hook = 0;

    void SetUp() override {
        engine::Screen::SetSize(64, 48);
        runtime = std::make_unique<engine::Runtime>(1.0 / 30.0);
        // The number is kept because TearDown has to take the hook off again while the runtime
        // still exists.
        hook = engine::Renderer::Current()->AttachTo(*runtime, false);
        engine::Node* node = runtime->ActiveScene().CreateNode("Main Camera");
        node->SetTag(engine::kMainCameraTag);
        camera = node->AddComponent<engine::Camera>();
        camera->backgroundColor = engine::Color::FromBytes(40, 120, 200);
        sharer = runtime->ActiveScene().CreateNode("ScreenshotSharer")->AddComponent<ScreenshotSharer>();
        runtime->Step();
    }
    void TearDown() override {
        runtime->RemoveHook(hook);
        runtime.reset();
        // The screen size is static, so the 32 x 40 set by one test would otherwise carry over
        // into the next.
        engine::Screen::SetSize(64, 48);
    }
    // A rebuild that plays for `frames`, then the frames of the screenshot task.
    void Rebuild(int frames) {
        PlayerController::RebuildModel.Raise();
        runtime->Run(frames);
        PlayerController::CompleteRebuild.Raise();
        runtime->Run(3);
    }
};

using ScreenshotSharerTest = WithRenderer<SharerScene>;

TEST_F(ScreenshotSharerTest, TheRebuildIsRecordedAndTheMainCameraCapturedAtItsEnd) {
    EXPECT_EQ(sharer->sharedImageFormat, SharedImageType::GIF) << "set on creation";
    PlayerController::RebuildModel.Raise();
    runtime->Run(60);  // two seconds of a three-second buffer
    PlayerController::CompleteRebuild.Raise();
    const engine::AnimatedClipPtr clip = sharer->RecordedClip();
    ASSERT_NE(clip, nullptr);
    // Two seconds give 30 pictures, so the recorder takes 15 a second, one for every two frames.
    // The full three seconds would be 45, so nothing has yet been pushed out of the buffer.
    EXPECT_EQ(clip->FrameCount(), 30u);
    EXPECT_EQ(clip->Width(), 320);
    // 320 * 48 / 64 = 240.
    EXPECT_EQ(clip->Height(), 240) << "the height follows the 4:3 screen";
    EXPECT_EQ(sharer->CapturedScreenshot(), nullptr) << "the screenshot is read two frames later";
    runtime->Run(3);
    const engine::TexturePtr shot = sharer->CapturedScreenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Width(), 64);
    EXPECT_EQ(shot->Height(), 48);
    EXPECT_EQ(shot->Format(), engine::TextureFormat::RGB8);
    // Nothing but the background is in view, so the pixel shows the blue of 200 that SetUp gave
    // the camera.
    EXPECT_NEAR(shot->GetPixel(10, 10).b, 200.0f / 255.0f, 0.01f);
    EXPECT_EQ(camera->targetTexture, nullptr) << "the camera draws on the screen again";
}

TEST_F(ScreenshotSharerTest, WithSharingDisabledNothingIsRecordedOrCaptured) {
    sharer->disableSharing = true;
    Rebuild(30);
    EXPECT_EQ(sharer->RecordedClip(), nullptr);
    EXPECT_EQ(sharer->CapturedScreenshot(), nullptr);
    // The flag is set after SetUp has already stepped a frame, so this also shows that the
    // recorder is not added to the camera at start-up.
    EXPECT_EQ(camera->GetNode()->GetComponent<engine::ClipRecorder>(), nullptr);
}

TEST_F(ScreenshotSharerTest, ANewRecordingReplacesTheClipWithoutSpoilingTheOldOne) {
    Rebuild(20);
    const engine::AnimatedClipPtr first = sharer->RecordedClip();
    ASSERT_NE(first, nullptr);
    const std::size_t frames = first->FrameCount();
    // The new colour tells the two clips apart: blue is 200 in the first, red is 250 in the
    // second.
    camera->backgroundColor = engine::Color::FromBytes(250, 10, 10);
    Rebuild(40);
    const engine::AnimatedClipPtr second = sharer->RecordedClip();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    ASSERT_EQ(first->FrameCount(), frames) << "whoever still holds the old clip keeps it whole";
    // If the second recording drew into textures the first clip still holds, this pixel would have
    // lost its blue.
    EXPECT_NEAR(first->Frames().back()->GetPixel(0, 0).b, 200.0f / 255.0f, 0.01f);
    EXPECT_NEAR(second->Frames().back()->GetPixel(0, 0).r, 250.0f / 255.0f, 0.01f);
    EXPECT_EQ(camera->GetNode()->GetComponent<engine::ClipRecorder>(), sharer->recorder.Get())
        << "one recorder, set up once";
}

TEST_F(ScreenshotSharerTest, TheScreenshotFollowsTheScreensSize) {
    Rebuild(5);
    const engine::TexturePtr first = sharer->CapturedScreenshot();
    ASSERT_NE(first, nullptr);
    Rebuild(5);
    // The pointers are compared, not the pixels. Unlike the clip, the still is the same object
    // after another rebuild while the size stays the same.
    EXPECT_EQ(sharer->CapturedScreenshot(), first) << "one texture is reused";
    engine::Screen::SetSize(32, 40);
    Rebuild(5);
    const engine::TexturePtr resized = sharer->CapturedScreenshot();
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->Width(), 32);
    EXPECT_EQ(resized->Height(), 40);
}

TEST_F(ScreenshotSharerTest, ASecondSharerGivesWayToTheFirst) {
    engine::Node* other = runtime->ActiveScene().CreateNode("Another");
    other->AddComponent<ScreenshotSharer>();
    EXPECT_EQ(ScreenshotSharer::Instance, sharer);
    // No frame is stepped in between, so the second sharer's node goes while the component is
    // being added, and `other` must not be used from then on.
    EXPECT_EQ(runtime->ActiveScene().Find("Another"), nullptr);
}

// The halves decide the case: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0, where rounding halves up
// would give 3, 4 and 1.
TEST(ScreenshotSharerLength, TheBufferIsTheLengthRoundedHalvesToEven) {
    ScreenshotSharer sharer;
    for (const auto& [length, seconds] : std::vector<std::pair<float, int>>{
             {3.0f, 3}, {2.5f, 2}, {3.5f, 4}, {2.4f, 2}, {2.6f, 3}, {0.5f, 0}}) {
        sharer.gifLength = length;
        EXPECT_EQ(sharer.BufferSeconds(), seconds) << length;
    }
}

}  // namespace
