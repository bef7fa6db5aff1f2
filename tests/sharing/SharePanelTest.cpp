/*
 * Drives a share panel through its own calls and single frames, with fake HTTP and share services
 * behind it. A clip is exported to a GIF file, uploaded as a form, and shared as a link made from
 * the id in the answer; a picture goes straight to the share platform. The panel keeps the file
 * path and the link between shares, and many tests check which stages a later share repeats or
 * skips. Jobs and answers move on only when the runtime steps, which lets a test stop in the
 * middle of an export.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FakeServices.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/media/GifReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sharing/AlertModal.h"
#include "sharing/ScreenshotSharer.h"
#include "sharing/SharePanel.h"
#include "sharing/ShareUIController.h"
#include "sharing/Toast.h"

using namespace Kelvane;

namespace {

namespace fs = std::filesystem;

// Makes a clip of 16 x 28 pictures at 15 a second. Only the corner pixel is set: its green holds
// the picture's index, so the pictures differ from one another, and `grey` goes into its red, so
// two clips can differ as well.
engine::AnimatedClipPtr Clip(int frames, float grey = 0.5f) {
    std::vector<engine::TexturePtr> pictures;
    for (int i = 0; i < frames; ++i) {
        auto frame = std::make_shared<engine::Texture>(16, 28, engine::TextureFormat::RGBA8);
        frame->SetPixel(0, 0, engine::Color(grey, static_cast<float>(i) / 255.0f, 0.2f, 1.0f));
        pictures.push_back(frame);
    }
    return std::make_shared<engine::AnimatedClip>(16, 28, 15, std::move(pictures));
}

// The share panel as the game builds it, with the sharer's settings, on fake platform
// services; frames are 1/30 s.
struct SharePanelTest : ::testing::Test {
    std::string dir;
    engine::Runtime runtime{1.0 / 30.0};
    // Declared after `runtime` because it is built with a reference to it. Members are destroyed
    // in reverse order, so the services are also removed while the runtime still exists.
    fakes::FakeServices services{runtime};
    ScreenshotSharer* sharer = nullptr;
    ShareUIController* panel = nullptr;
    engine::Node* root = nullptr;
    engine::TexturePtr picture = std::make_shared<engine::Texture>(60, 100, engine::TextureFormat::RGB8);

    void SetUp() override {
        // The process id keeps test runs that go on side by side out of each other's folder.
        dir = ::testing::TempDir() + "cubepaint_share_" + std::to_string(::getpid());
        fs::remove_all(dir);
        engine::FileSystem::SetPersistentDataPath(dir);
        sharer = runtime.ActiveScene().CreateNode("ScreenshotSharer")->AddComponent<ScreenshotSharer>();
        // The expected links in the tests are this base with the answer's id added at the end.
        sharer->giphyLinkBase = "https://giphy.example/gifs/";
        engine::Node* canvas = runtime.ActiveScene().CreateNode("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        root = canvas->CreateChild("ShareUI");
        root->AddComponent<engine::RectTransform>()->SetStretch();
        // The panel is built and given its picture and clip while hidden, so its content is in
        // place when it is first switched on.
        root->SetActive(false);
        panel = SharePanel::Build(canvas, root).controller;
        panel->SetImgTex(picture);
        panel->SetAnimClip(Clip(6));
        root->SetActive(true);
        runtime.Step();
    }
    void TearDown() override { fs::remove_all(dir); }

    bool Busy() const { return panel->isExportingGif || panel->isUploadingGif; }
    // Frames until the panel is idle again; false when it never was within `limit`.
    bool RunUntilIdle(int limit = 200) {
        // The limit of 200 frames is about 6.7 seconds, so a panel that never finishes fails the
        // test instead of hanging it.
        for (int i = 0; i < limit && Busy(); ++i) {
            runtime.Step();
        }
        // One more frame lets the effects of the last stage settle. The flags are then read again,
        // so a stage that began in this frame counts as busy too.
        runtime.Step();
        return !Busy();
    }
    // Asks for the state in the hierarchy, so a node under a hidden parent counts as hidden even
    // if it is switched on itself.
    static bool Shown(const engine::Handle<engine::Node>& node) { return node->ActiveInHierarchy(); }
    std::string Status() const { return panel->statusText->text; }
};

// A placeholder is replaced wherever it occurs, not just once. [AppName] keeps the name as it is,
// while [#AppName] puts a # in front and drops the spaces, so "A B C" becomes #ABC.
TEST(ShareMessage, ThePlaceholdersAreFilledWithTheScoreAndTheApplicationName) {
    struct Case {
        const char* pattern;
        int score;
        const char* app;
        const char* message;
    };
    for (const Case& c : {
             Case{"Awesome! I've just scored [score] in [AppName]! [#AppName]", 120, "My Game",
                  "Awesome! I've just scored 120 in My Game! #MyGame"},
             Case{"[score] [score] [#AppName][#AppName]", 7, "A B C", "7 7 #ABC#ABC"},
             Case{"No placeholders", 3, "X", "No placeholders"},
         }) {
        EXPECT_EQ(ShareUIController::ConstructShareMessage(c.pattern, c.score, c.app), c.message)
            << c.pattern;
    }
}

TEST_F(SharePanelTest, AGifIsExportedUploadedAndItsLinkSharedThenTheLinkIsSharedAgainWithoutMoreWork) {
    panel->Share();
    runtime.Step();
    // Six pictures are not finished in a single frame, which leaves time to look at the panel
    // while it is busy.
    EXPECT_TRUE(panel->isExportingGif);
    EXPECT_TRUE(Shown(panel->modal)) << "input is blocked while exporting";
    EXPECT_FALSE(panel->exitBtn->interactable);
    EXPECT_FALSE(Shown(panel->toolbar));
    EXPECT_EQ(Status(), "GENERATING GIF");
    ASSERT_TRUE(RunUntilIdle());

    EXPECT_EQ(panel->gifPath, dir + "/animated_screenshot.gif");
    std::string error;
    const auto gif = engine::ReadGifInfo(panel->gifPath, error);
    ASSERT_TRUE(gif) << error;
    EXPECT_EQ(gif->FrameCount(), 6u);
    ASSERT_EQ(services.http->requests.size(), 1u);
    // The fields are read by position, so the file has to stay first in the form and the tags
    // second.
    const auto& form = services.http->requests[0].form;
    EXPECT_EQ(form[0].filePath, panel->gifPath);
    EXPECT_EQ(form[1].value, "cubepaint,mobile,game");
    EXPECT_EQ(panel->giphyUrl, "https://giphy.example/gifs/abc");
    ASSERT_EQ(services.share->links.size(), 1u);
    EXPECT_EQ(services.share->links[0].url, panel->giphyUrl);
    EXPECT_EQ(services.share->links[0].localFile, panel->gifPath);
    EXPECT_EQ(panel->toast->Shown(), "Link shared: https://giphy.example/gifs/abc");
    EXPECT_TRUE(Shown(panel->toolbar));
    EXPECT_FALSE(Shown(panel->modal));

    panel->Share();
    // With the link already kept, neither stage starts, so the panel is not busy even before the
    // next frame.
    EXPECT_FALSE(Busy());
    runtime.Step();
    EXPECT_EQ(services.http->requests.size(), 1u) << "no second upload";
    EXPECT_EQ(services.share->links.size(), 2u);
}

TEST_F(SharePanelTest, AFailedUploadShowsTheAlertAndKeepsTheFileForTheNextTry) {
    // The fake gives this answer until it is replaced. The alert's text joins the status and the
    // body's message into "HTTP 500 Down".
    services.http->answer = {500, R"({"meta": {"msg": "Down"}})", {}, false, false};
    panel->Share();
    ASSERT_TRUE(RunUntilIdle());
    AlertModal& alert = *panel->alert;
    ASSERT_TRUE(alert.IsShowing());
    EXPECT_EQ(alert.title->text, "Upload Failed");
    EXPECT_EQ(alert.message->text, "Uploading to Giphy has failed with error HTTP 500 Down");
    EXPECT_TRUE(Shown(panel->toolbar));
    EXPECT_TRUE(panel->exitBtn->interactable);
    // An empty link beside a kept path means exported but not uploaded, and from that state the
    // next share begins with the upload.
    EXPECT_TRUE(panel->giphyUrl.empty());
    ASSERT_FALSE(panel->gifPath.empty());
    EXPECT_TRUE(fs::exists(panel->gifPath));
    alert.okButton->Click();
    EXPECT_FALSE(alert.IsShowing());

    services.http->answer = {200, R"({"data": {"id": "second"}})", {}, false, false};
    panel->Share();
    EXPECT_FALSE(panel->isExportingGif) << "the kept file is uploaded again, not made again";
    EXPECT_TRUE(panel->isUploadingGif);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(services.http->requests.size(), 2u);
    EXPECT_EQ(panel->giphyUrl, "https://giphy.example/gifs/second");
}

TEST_F(SharePanelTest, AFailedExportComesBackToTheToolbarWithTheReason) {
    // The temporary stream closes at the end of this statement, so the file is there before the
    // data path points at it. No folder can be made where a file stands, which is what makes the
    // export fail.
    std::ofstream(dir + "-blocker") << "a file where the data folder should be";
    engine::FileSystem::SetPersistentDataPath(dir + "-blocker");
    panel->Share();
    ASSERT_TRUE(RunUntilIdle());
    // Finding the prefix at position 0 is a test for how the text begins. The reason after it is
    // left open and only printed on failure.
    EXPECT_EQ(Status().rfind("GIF EXPORT FAILED: ", 0), 0u) << Status();
    EXPECT_TRUE(Shown(panel->statusbar));
    EXPECT_TRUE(Shown(panel->toolbar));
    EXPECT_FALSE(Shown(panel->modal));
    EXPECT_TRUE(panel->exitBtn->interactable);
    EXPECT_TRUE(panel->gifPath.empty());
    EXPECT_TRUE(services.http->requests.empty());
    // This file lies beside `dir`, not in it, so TearDown would leave it behind.
    fs::remove(dir + "-blocker");
}

TEST_F(SharePanelTest, ANewClipForgetsTheOldFileAndLink) {
    panel->Share();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_FALSE(panel->giphyUrl.empty());
    panel->SetAnimClip(panel->AnimClip());  // the same clip keeps them
    EXPECT_FALSE(panel->giphyUrl.empty());
    panel->SetAnimClip(Clip(4, 0.9f));
    EXPECT_TRUE(panel->gifPath.empty());
    EXPECT_TRUE(panel->giphyUrl.empty());
    panel->Share();
    EXPECT_TRUE(panel->isExportingGif) << "the new clip is exported";
    ASSERT_TRUE(RunUntilIdle());
    // One upload for each clip: the new clip did not reuse the first one's link.
    EXPECT_EQ(services.http->requests.size(), 2u);
}

TEST_F(SharePanelTest, CallbacksArrivingAfterThePanelIsGoneAreDropped) {
    panel->Share();
    runtime.Step();
    ASSERT_TRUE(panel->isExportingGif);
    // The export is still running here. Sixty frames are two seconds in which it could report
    // back, yet neither an upload nor a share follows. `panel` is gone with the root, so only the
    // services are read afterwards.
    engine::DestroyImmediate(root);
    runtime.Run(60);
    EXPECT_TRUE(services.http->requests.empty());
    EXPECT_TRUE(services.share->links.empty());
}

TEST_F(SharePanelTest, APictureIsSharedWithTheFilledMessageAndWithoutOneNothingIs) {
    // The panel starts out on the clip, so one switch brings it to the picture.
    panel->SwitchFormat();
    ASSERT_EQ(panel->ImageType(), ImageFormat::PNG);
    panel->Share();
    // No frame is stepped first: a picture is handed over within the call to Share, unlike a clip.
    ASSERT_EQ(services.share->images.size(), 1u);
    EXPECT_EQ(services.share->images[0].fileName, "screenshot");
    EXPECT_EQ(services.share->images[0].message, "Awesome! I've just scored 0 in Cubepaint! #Cubepaint");
    EXPECT_EQ(services.share->images[0].width, 60);
    EXPECT_EQ(panel->toast->Shown(), "Picture saved: screenshot");

    engine::LogCapture log;
    panel->SetImgTex(nullptr);
    panel->Share();
    // Still the one image from before, so the share without a picture never reached the platform.
    EXPECT_EQ(services.share->images.size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "SharePNG failed: no captured screenshot."));
}

TEST_F(SharePanelTest, SwitchingFormatsShowsThePictureInItsAspectAndPlaysTheClipHalfASecondLater) {
    panel->SwitchFormat();
    runtime.Step();
    const engine::Vec2 frame = panel->containerRT->sizeDelta;
    EXPECT_NEAR(frame.x / frame.y, 0.6f, 1e-3f) << "the picture is 60 x 100";
    EXPECT_TRUE(Shown(panel->staticImage->GetNode()));
    EXPECT_FALSE(Shown(panel->clipPlayer));
    EXPECT_FALSE(Shown(panel->noImageMsg));
    EXPECT_EQ(panel->pngButtonImage->color, panel->buttonEnableColor);
    EXPECT_EQ(panel->gifButtonImage->color, panel->buttonDisableColor);

    panel->SwitchFormat();
    EXPECT_TRUE(Shown(panel->clipPlayer));
    runtime.Step();
    const engine::Vec2 clipFrame = panel->containerRT->sizeDelta;
    // The frame now takes the clip's shape, 16 / 28 or about 0.571, in place of the picture's 0.6.
    EXPECT_NEAR(clipFrame.x / clipFrame.y, 16.0f / 28.0f, 1e-3f);
    engine::ClipPlayer& player = *panel->clipPlayerComp;
    // This is already true during the half-second wait, so the checks below go by the current
    // frame to see whether the clip has begun to move.
    EXPECT_TRUE(player.IsPlaying());
    runtime.Run(14);  // 0.47 s
    EXPECT_EQ(player.CurrentFrame(), 0);
    // A picture lasts 1/15 s, or two frames of the runtime, so four more frames are enough to get
    // past the first one once the wait is over.
    runtime.Run(4);
    EXPECT_GT(player.CurrentFrame(), 0) << "playing after 0.5 s";
    EXPECT_EQ(panel->gifButtonImage->color, panel->buttonEnableColor);
}

TEST_F(SharePanelTest, WithNothingRecordedTheClipPreviewSaysSoAndShareDoesNothing) {
    panel->SetAnimClip(nullptr);
    panel->ShowClipPreview(0.5f);
    runtime.Step();
    EXPECT_TRUE(Shown(panel->noClipMsg));
    engine::LogCapture log;
    panel->Share();
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ShareGIF failed: nothing was recorded."));
}

}  // namespace
