/*
 * Walks the share panel through a whole session as a state machine: open it, see the recorded clip
 * play, export and upload the GIF, share a still picture, close it. Each Decide call looks at the
 * live panel, then queues taps and waits on the autoplay, moves to another stage, or both. Tap and
 * Waited report a failure themselves and set the final stage, which makes Decide return true. A
 * failed upload does not end the run; it is noted and the walk goes on. What was seen is kept as
 * text for Summary.
 */
#include "AutoplaySharing.h"

#include <filesystem>
#include <sstream>

#include "Autoplay.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/media/GifReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "painting/PlayerController.h"
#include "sharing/AlertModal.h"
#include "sharing/ShareUIController.h"
#include "sharing/Toast.h"

namespace Kelvane {

namespace {

// Frames the panel's 0.25 s delay and the clip's 0.5 s start take, with room to spare.
constexpr int kOpenFrames = 15;
constexpr int kClipFrames = 30;

bool Shown(const engine::Node* node) {
    return node != nullptr && node->ActiveInHierarchy();
}

// Empty both without a toast and while it is hidden, so a caller searching the text simply finds
// no match.
std::string ToastText(const ShareUIController& panel) {
    const Toast* toast = panel.toast.Get();
    return toast != nullptr && toast->IsShowing() ? toast->Shown() : std::string();
}

}  // namespace

// Looked up anew on each call by way of the player's UI node; a missing link anywhere on that path
// gives null.
ShareUIController* AutoplaySharing::Panel() {
    const PlayerController* player = GameManager::Player();
    const engine::Node* node = player != nullptr ? player->UIManager.Get() : nullptr;
    const UIManager* flow = node != nullptr ? node->GetComponent<UIManager>() : nullptr;
    return flow != nullptr ? flow->shareUIController.Get() : nullptr;
}

bool AutoplaySharing::Tap(Autoplay& play, const engine::Node* button, const char* what, int waitAfter) {
    const auto* rect = button != nullptr ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (!Shown(button) || rect == nullptr) {
        play.Fail(std::string("the share panel's ") + what + " button is not on screen");
        stage_ = Stage::Done;
        return false;
    }
    play.Tap(rect->PixelRect().Center(), waitAfter);
    // A tap that went out starts a fresh count for the waits that follow it.
    attempts_ = 0;
    return true;
}

bool AutoplaySharing::Waited(Autoplay& play, const char* what, int limit) {
    // With a limit of 30 and a fresh count, thirty calls each queue one more frame and the 31st
    // fails the run.
    if (++attempts_ > limit) {
        play.Fail(what);
        stage_ = Stage::Done;
        return false;
    }
    play.Wait(1);
    return true;
}

bool AutoplaySharing::Decide(Autoplay& play) {
    ShareUIController* panel = Panel();
    const PlayerController* player = GameManager::Player();
    if (panel == nullptr || player == nullptr) {
        play.Fail("the game has no share panel");
        return true;
    }
    engine::Node* root = panel->GetNode();
    switch (stage_) {
        case Stage::Open: {
            const engine::Node* complete = player->completeUI.Get();
            // The stage moves on only after a tap that went out; on failure Tap has already chosen
            // Done, which must not be overwritten.
            if (Tap(play, complete != nullptr ? complete->Find("Card/ShareButton") : nullptr,
                    "completion panel's SHARE", kOpenFrames)) {
                stage_ = Stage::Panel;
            }
            break;
        }
        case Stage::Panel:
            if (!Shown(root)) {
                Waited(play, "the completion panel's SHARE did not open the share panel");
                break;
            }
            play.Wait(kClipFrames);
            stage_ = Stage::Clip;
            break;
        case Stage::Clip: {
            const engine::ClipPlayer* preview = panel->clipPlayerComp.Get();
            const engine::AnimatedClipPtr& clip = panel->AnimClip();
            // A playing flag alone is not enough: the current frame must also be past 0, which
            // shows that the clip is really advancing.
            if (!clip || preview == nullptr || !preview->IsPlaying() || preview->CurrentFrame() <= 0) {
                Waited(play, "the share panel does not play the recorded clip", 60);
                break;
            }
            clip_ = engine::Format("{0} frames, {1} x {2} at {3} fps", clip->FrameCount(), clip->Width(),
                                   clip->Height(), clip->FramesPerSecond());
            engine::Log::Info("Autoplay: the share panel plays the clip (" + clip_ + ")");
            play.Shoot("share-clip.png");
            play.Wait(2);
            stage_ = Stage::Export;
            break;
        }
        case Stage::Export:
            if (Tap(play, root->Find("Toolbar/ShareButton"), "SHARE", 1)) {
                stage_ = Stage::Exporting;
            }
            break;
        case Stage::Exporting:
            DecideExporting(play, *panel);
            break;
        case Stage::Alert:
            if (Tap(play, panel->alert.Get() != nullptr ? panel->alert->okButton->GetNode() : nullptr,
                    "alert's OK", 3)) {
                stage_ = Stage::Again;
            }
            break;
        case Stage::Again:
            // Reached from the alert's OK as well as straight from a successful upload; either way
            // the toolbar must be showing before anything on it is tapped.
            if (Shown(panel->alert.Get() != nullptr ? panel->alert->panel.Get() : nullptr)) {
                Waited(play, "the alert's OK did not close it", 30);
                break;
            }
            if (!Shown(panel->toolbar.Get())) {
                play.Fail("the share panel's toolbar did not come back after the upload");
                stage_ = Stage::Done;
                break;
            }
            if (link_.empty()) {
                stage_ = Stage::Still;  // a retry would fail the same way
                break;
            }
            // SHARE is tapped a second time only when there is a link; a notice still showing
            // afterwards is waited out in the Still stage before its screenshot.
            if (Tap(play, root->Find("Toolbar/ShareButton"), "SHARE", 3)) {
                stage_ = Stage::Still;
            }
            break;
        case Stage::Still:
        case Stage::StillShared:
            DecideStill(play, *panel);
            break;
        case Stage::Close:
            if (Shown(root)) {
                Waited(play, "the close cross did not close the share panel", 30);
                break;
            }
            engine::Log::Info("Autoplay: the share panel is closed");
            stage_ = Stage::Done;
            break;
        case Stage::Done:
            return true;
    }
    // True in the same call that finished or failed, since the failing paths inside the switch
    // have set Done.
    return stage_ == Stage::Done;
}

void AutoplaySharing::DecideExporting(Autoplay& play, ShareUIController& panel) {
    // Nothing is judged while either flag is up, because the path, the link and the alert are read
    // below as final results.
    if (panel.isExportingGif || panel.isUploadingGif) {
        Waited(play, "the GIF was not made and uploaded in time", 3000);
        return;
    }
    const AlertModal* alert = panel.alert.Get();
    const bool alerted = alert != nullptr && alert->IsShowing();
    if (panel.gifPath.empty()) {
        const engine::Text* status = panel.statusText.Get();
        play.Fail("the GIF export failed: " +
                  (status != nullptr ? status->text : std::string("no reason shown")));
        stage_ = Stage::Done;
        return;
    }
    // The file is checked before the upload's outcome, so a bad GIF fails the run even when it was
    // uploaded. CheckGif returns nothing; its failure is read from the stage.
    CheckGif(play, panel);
    if (stage_ == Stage::Done) {
        return;
    }
    if (!panel.giphyUrl.empty()) {
        link_ = panel.giphyUrl;
        engine::Log::Info("Autoplay: the GIF was uploaded, link " + link_ + "; " + ToastText(panel));
        stage_ = Stage::Again;
        play.Wait(3);
        return;
    }
    if (!alerted) {
        Waited(play, "the upload ended with neither a link nor the \"Upload Failed\" alert", 30);
        return;
    }
    // The alert's text is kept for the summary and the run goes on. With link_ left empty, the
    // Again stage skips the second SHARE.
    uploadError_ = alert->message.Get() != nullptr ? alert->message->text : std::string();
    engine::Log::Info("Autoplay: the upload failed, as the alert says: " + uploadError_);
    play.Shoot("share-upload-failed.png");
    play.Wait(2);
    stage_ = Stage::Alert;
}

void AutoplaySharing::CheckGif(Autoplay& play, const ShareUIController& panel) {
    std::string error;
    const std::optional<engine::GifInfo> info = engine::ReadGifInfo(panel.gifPath, error);
    const engine::AnimatedClipPtr& clip = panel.AnimClip();
    if (!info || !clip) {
        play.Fail("the exported GIF does not decode: " + error);
        stage_ = Stage::Done;
        return;
    }
    // Only frame count, width and height are compared, not pixels or frame rate: a clip of 40
    // frames at 320 x 320 needs a GIF with exactly those three numbers.
    if (info->FrameCount() != clip->FrameCount() || info->width != clip->Width() ||
        info->height != clip->Height()) {
        play.Fail(engine::Format("the GIF holds {0} frames of {1} x {2}, the clip {3} of {4} x {5}",
                                 info->FrameCount(), info->width, info->height, clip->FrameCount(),
                                 clip->Width(), clip->Height()));
        stage_ = Stage::Done;
        return;
    }
    // This holds an error code, not a size; passing it picks the overload of file_size that does
    // not throw. The byte count goes into the summary text only.
    std::error_code size;
    gif_ = engine::Format("{0} ({1} frames, {2} x {3}, {4} bytes)", panel.gifPath, info->FrameCount(),
                          info->width, info->height, std::filesystem::file_size(panel.gifPath, size));
}

void AutoplaySharing::DecideStill(Autoplay& play, ShareUIController& panel) {
    engine::Node* root = panel.GetNode();
    if (stage_ == Stage::Still) {
        if (panel.ImageType() != ImageFormat::PNG) {
            if (attempts_ > 0) {
                Waited(play, "the PNG button did not switch the preview");
            } else if (Tap(play, root->Find("Toolbar/PngButton"), "PNG", 5)) {
                // Marks the tap as made, since Tap has just reset the count to 0: the next call
                // then waits for the switch instead of tapping again.
                attempts_ = 1;
            }
            return;
        }
        if (!panel.ImgTex()) {
            play.Fail("the share panel has no screenshot to show");
            stage_ = Stage::Done;
            return;
        }
        if (const Toast* toast = panel.toast.Get(); toast != nullptr && toast->IsShowing()) {
            Waited(play, "the link's notice never went", 400);  // the picture in full view
            return;
        }
        play.Shoot("share-still.png");
        play.Wait(2);
        if (Tap(play, root->Find("Toolbar/ShareButton"), "SHARE", 3)) {
            stage_ = Stage::StillShared;
        }
        return;
    }
    const std::string notice = ToastText(panel);
    // Only part of the notice is matched, but the whole of it is kept for the summary. When no
    // toast shows, the empty text fails the match and leads to another wait.
    if (notice.find("Picture saved") == std::string::npos) {
        Waited(play, "sharing the picture did not say where it was saved", 30);
        return;
    }
    picture_ = notice;
    engine::Log::Info("Autoplay: " + notice);
    if (Tap(play, panel.exitBtn.Get() != nullptr ? panel.exitBtn->GetNode() : nullptr, "close", 5)) {
        stage_ = Stage::Close;
    }
}

// Gives a line for each result that was recorded, so after a failed upload the link line is
// missing and the alert's text is listed instead.
std::string AutoplaySharing::Summary() const {
    std::ostringstream out;
    if (!clip_.empty()) {
        out << "  share panel clip: " << clip_ << "\n";
    }
    if (!gif_.empty()) {
        out << "  GIF: " << gif_ << "\n";
    }
    if (!link_.empty()) {
        out << "  link: " << link_ << "\n";
    }
    if (!uploadError_.empty()) {
        out << "  upload failed: " << uploadError_ << "\n";
    }
    if (!picture_.empty()) {
        out << "  picture: " << picture_ << "\n";
    }
    return out.str();
}

}  // namespace Kelvane
