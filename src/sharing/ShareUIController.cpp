/*
 * Runs the share panel: previews the still or the clip and shares the chosen format. A PNG goes
 * straight to the platform, while a GIF passes through export to a file, upload and sharing of the
 * link, a finished stage starting the next. gifPath and giphyUrl remember finished stages, so a
 * retry resumes where it stopped. Two flags mark the panel busy, and Update turns them into the
 * modal layer and the disabled exit button. The counter operation_ ties callbacks to the work that
 * made them, so replaced or cancelled work cannot change the panel.
 */
#include "sharing/ShareUIController.h"

#include <algorithm>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/media/GifExport.h"
#include "engine/net/GiphyUploader.h"
#include "engine/platform/MobileServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/PlatformServices.h"
#include "game/ScoreManager.h"
#include "sharing/AlertModal.h"
#include "sharing/ScreenshotSharer.h"
#include "sharing/Toast.h"

namespace Kelvane {

namespace {

constexpr const char* kExportFailedText = "GIF EXPORT FAILED";

void Show(const engine::Handle<engine::Node>& node, bool shown) {
    engine::SetActive(node, shown);
}

// Switches the node that carries the component and does nothing for an empty handle. A
// Handle<Node> takes the plain overload above, as a non-template wins over an equally good
// template.
template <class T>
void Show(const engine::Handle<T>& component, bool shown) {
    if (T* c = component.Get()) {
        c->GetNode()->SetActive(shown);
    }
}

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty: it would match at every position and the loop
// would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

engine::GiphyAccount AccountOf(const ScreenshotSharer& sharer) {
    engine::GiphyAccount account;
    account.endpoint = sharer.giphyEndpoint;
    account.linkBase = sharer.giphyLinkBase;
    account.username = sharer.giphyUsername;
    account.apiKey = sharer.giphyApiKey;
    return account;
}

bool UsesApiKey() {
    const ScreenshotSharer* sharer = ScreenshotSharer::Instance;
    return sharer != nullptr && AccountOf(*sharer).UsesApiKey();
}

}  // namespace

// Wraps a member callback so that it runs only while this panel exists and operation_ still has
// the value it has now. Call it after raising operation_: with the counter first raised from 4 to
// 5, the callback carries 5 and stays valid until the next raise; made before, it would carry 4
// and be ignored.
template <class Arg>
std::function<void(Arg)> ShareUIController::Guard(void (ShareUIController::*method)(Arg)) {
    const engine::Handle<ShareUIController> self(this);
    return [self, operation = operation_, method](Arg value) {
        ShareUIController* panel = self.Get();
        if (panel != nullptr && panel->operation_ == operation) {
            (panel->*method)(value);
        }
    };
}

// --- lifecycle ---

void ShareUIController::Awake() {
    if (engine::Button* button = gifButton.Get()) {
        gifButtonImage = button->GetNode()->GetComponent<engine::Image>();
    }
    if (engine::Button* button = pngButton.Get()) {
        pngButtonImage = button->GetNode()->GetComponent<engine::Image>();
    }
    if (engine::Node* frame = container.Get()) {
        containerRT = frame->GetComponent<engine::RectTransform>();
    }
    if (engine::RectTransform* frame = containerRT.Get()) {
        for (engine::Node* inside :
             {staticImage.Get() != nullptr ? staticImage->GetNode() : nullptr, clipPlayer.Get()}) {
            if (auto* rect = inside != nullptr ? inside->GetComponent<engine::RectTransform>() : nullptr) {
                rect->SetFixed({0.5f, 0.5f}, frame->sizeDelta);
            }
        }
    }
    for (const auto* hidden : {&modal, &noImageMsg, &noClipMsg, &statusbar, &giphyLogo, &attributionLogo}) {
        Show(*hidden, false);
    }
    Show(toolbar, true);
    if (engine::Node* player = clipPlayer.Get()) {
        if (player->GetComponent<engine::Image>() == nullptr) {
            player->AddComponent<engine::Image>()->raycastTarget = false;
        }
        clipPlayerComp = player->AddComponent<engine::ClipPlayer>();
        clipPlayerComp->scaleMode = scaleMode == ScaleMode::AutoHeight ? engine::ClipScaleMode::AutoHeight
                                                                       : engine::ClipScaleMode::AutoWidth;
    }
    Show(gifButton, true);
    Show(pngButton, true);
}

void ShareUIController::OnEnable() {
    if (imageType_ == ImageFormat::PNG) {
        LoadStaticImage();
    } else {
        ShowClipPreview(clipStartDelay);
    }
}

void ShareUIController::OnDestroy() {
    CancelRunning();
}

// Used when the clip changes and when the panel is destroyed; merely hiding the panel does not
// cancel an export or upload. The counter goes up before Cancel, so a callback made during the
// cancelling is already out of date.
void ShareUIController::CancelRunning() {
    // Whatever is still running reports to nobody.
    ++operation_;
    if (export_) {
        export_->Cancel();
        export_.reset();
    }
    if (upload_) {
        upload_->Cancel();
        upload_.reset();
    }
    // The callbacks that would clear these flags are now ignored, so they are cleared here; left
    // set, they would keep the modal layer up and the exit button disabled.
    isExportingGif = false;
    isUploadingGif = false;
}

void ShareUIController::Update() {
    const bool busy = isExportingGif || isUploadingGif;
    Show(modal, busy);
    const ScreenshotSharer* sharer = ScreenshotSharer::Instance;
    Show(attributionLogo, isExportingGif && sharer != nullptr && sharer->showAttribution);
    if (engine::Button* exit = exitBtn.Get()) {
        exit->interactable = !busy;
    }
    Show(giphyLogo, UsesApiKey());
    if (engine::Image* gif = gifButtonImage.Get()) {
        gif->color = imageType_ == ImageFormat::GIF ? buttonEnableColor : buttonDisableColor;
    }
    if (engine::Image* png = pngButtonImage.Get()) {
        png->color = imageType_ == ImageFormat::PNG ? buttonEnableColor : buttonDisableColor;
    }
}

// The images and components found in Awake are mapped as well. A new handle field needs its place
// here, or a clone keeps the old reference.
void ShareUIController::RemapReferences(const engine::CloneMap& map) {
    for (auto* node : {&container, &modal, &noImageMsg, &noClipMsg, &clipPlayer, &toolbar, &statusbar,
                       &giphyLogo, &attributionLogo}) {
        *node = map.Map(*node);
    }
    for (auto* image : {&staticImage, &progressBar, &gifButtonImage, &pngButtonImage}) {
        *image = map.Map(*image);
    }
    for (auto* button : {&gifButton, &pngButton, &exitBtn}) {
        *button = map.Map(*button);
    }
    statusText = map.Map(statusText);
    containerRT = map.Map(containerRT);
    clipPlayerComp = map.Map(clipPlayerComp);
    toast = map.Map(toast);
    alert = map.Map(alert);
}

// Setting the same clip again keeps its file and link, so sharing it once more needs no new export
// or upload. Another clip, or none, cancels running work first, since an export of the old clip
// could otherwise fill gifPath after it was cleared.
void ShareUIController::SetAnimClip(engine::AnimatedClipPtr clip) {
    if (clip == animClip_) {
        return;
    }
    CancelRunning();
    ShowToolbar();
    animClip_ = std::move(clip);
    // The file and the link showed the old clip; a later model must not share them.
    gifPath.clear();
    giphyUrl.clear();
}

// --- previews ---

void ShareUIController::LoadStaticImage() {
    if (engine::ClipPlayer* player = clipPlayerComp.Get()) {
        player->Stop();
    }
    // A clip task still waiting for its frame would otherwise resume, resize the frame to the clip
    // and start playing after the still was chosen.
    if (clipTask_) {
        StopCoroutine(clipTask_);
        clipTask_ = {};
    }
    engine::Image* image = staticImage.Get();
    engine::RectTransform* frame = containerRT.Get();
    if (imgTex_ && image != nullptr && frame != nullptr) {
        Show(noImageMsg, false);
        image->sprite = engine::Sprite::Create(imgTex_);
        const engine::Vec2 native{static_cast<float>(imgTex_->Width()),
                                  static_cast<float>(imgTex_->Height())};
        const engine::Vec2 size = frame->sizeDelta;
        // AutoWidth keeps the frame's height and fits the picture to it; otherwise the width is
        // kept. A 1080 x 1920 picture in a 680-unit wide frame is then scaled by 680 / 1080, about
        // 0.63, to 680 x 1209, and ScaleContainer gives the frame the same size.
        const float scale = scaleMode == ScaleMode::AutoWidth ? size.y / native.y : size.x / native.x;
        image->GetNode()->GetComponent<engine::RectTransform>()->SetFixed({0.5f, 0.5f}, native * scale);
        ScaleContainer(native.x / native.y);
    } else {
        Show(noImageMsg, true);
    }
    Show(clipPlayer, false);
    Show(staticImage, true);
}

void ShareUIController::ShowClipPreview(float delay) {
    if (clipTask_) {
        StopCoroutine(clipTask_);
    }
    clipTask_ = StartCoroutine(CR_ShowClip(delay));
}

// The clip is read only after the one-frame wait, so a clip set in between is the one shown. The
// wait also lets ShowClipPreview store the task before the last line here clears it.
engine::Task ShareUIController::CR_ShowClip(float delay) {
    Show(staticImage, false);
    Show(clipPlayer, true);
    co_await engine::NextFrame{};
    if (animClip_ && animClip_->FrameCount() > 0) {
        Show(noClipMsg, false);
        ScaleContainer(animClip_->Aspect());
        if (engine::ClipPlayer* player = clipPlayerComp.Get()) {
            player->Play(animClip_, delay, true);
        }
    } else {
        Show(noClipMsg, true);
    }
    clipTask_ = {};
}

// Keeps one side and derives the other from width / height: a 320 x 480 clip has the aspect 2/3,
// so with AutoHeight a width of 680 gives a height of 1020. The negated test turns away NaN as
// well as zero and negative values.
void ShareUIController::ScaleContainer(float aspect) {
    engine::RectTransform* frame = containerRT.Get();
    if (frame == nullptr || !(aspect > 0.0f)) {
        return;
    }
    const engine::Vec2 size = frame->sizeDelta;
    frame->sizeDelta = scaleMode == ScaleMode::AutoHeight ? engine::Vec2{size.x, size.x / aspect}
                                                          : engine::Vec2{size.y * aspect, size.y};
}

// --- buttons ---

void ShareUIController::SwitchFormat() {
    if (imageType_ == ImageFormat::GIF) {
        imageType_ = ImageFormat::PNG;
        LoadStaticImage();
    } else {
        imageType_ = ImageFormat::GIF;
        ShowClipPreview(clipStartDelay);
    }
}

// True means the press was used up: an open alert is closed first, and running work swallows the
// press without being cancelled. False leaves it to the caller.
bool ShareUIController::OnBack() {
    if (AlertModal* shown = alert.Get(); shown != nullptr && shown->IsShowing()) {
        shown->Hide();
        return true;
    }
    return isExportingGif || isUploadingGif;
}

void ShareUIController::Share() {
    if (imageType_ == ImageFormat::PNG) {
        SharePNG();
    } else {
        ShareGIF();
    }
}

// With score 12 and the name My App, "[score] in [AppName]! [#AppName]" becomes "12 in My App!
// #MyApp". The tag loses its spaces because a hashtag ends at one. The pattern [AppName] does not
// match inside [#AppName], as the # stands between.
std::string ShareUIController::ConstructShareMessage(const std::string& pattern, int score,
                                                     const std::string& appName) {
    std::string message = pattern;
    std::string tag = appName;
    std::erase(tag, ' ');
    ReplaceAll(message, "[score]", std::to_string(score));
    ReplaceAll(message, "[AppName]", appName);
    ReplaceAll(message, "[#AppName]", "#" + tag);
    return message;
}

void ShareUIController::SharePNG() {
    if (!imgTex_) {
        engine::Log::Info("SharePNG failed: no captured screenshot.");
        return;
    }
    const ScreenshotSharer* sharer = ScreenshotSharer::Instance;
    engine::SharePlatform* platform = engine::MobileServices::Share();
    if (sharer == nullptr || platform == nullptr) {
        Notify("Sharing is not available here.");
        return;
    }
    const int score = ScoreManager::Instance != nullptr ? ScoreManager::Instance->Score() : 0;
    const std::string message =
        ConstructShareMessage(sharer->shareMessage, score, PlatformServices::AppName());
    Notify(platform->ShareImage(*imgTex_, sharer->pngFilename, message, "").notice);
}

// Picks up at the furthest stage reached: a link is shared at once, an exported file is only
// uploaded, and a bare clip is exported first. After a failed upload gifPath is still set, so the
// next press skips the export.
void ShareUIController::ShareGIF() {
    if (isExportingGif || isUploadingGif) {
        return;
    }
    if (!giphyUrl.empty()) {
        ShareURL(giphyUrl);
    } else if (!gifPath.empty()) {
        UploadGIFToGiphy(gifPath);
    } else if (animClip_) {
        ExportGIF();
    } else {
        engine::Log::Warning("ShareGIF failed: nothing was recorded.");
    }
}

void ShareUIController::ExportGIF() {
    const ScreenshotSharer* sharer = ScreenshotSharer::Instance;
    engine::JobRunner* jobs = engine::MobileServices::Jobs();
    if (!animClip_ || sharer == nullptr) {
        return;
    }
    // The flag and the status line are set before the job runner is checked, because
    // OnExportFailed undoes this state.
    isExportingGif = true;
    ShowProgress(gifExportingText, 0.0f);
    if (jobs == nullptr) {
        OnExportFailed("GIF export is not available here");
        return;
    }
    ++operation_;
    engine::GifExportCallbacks callbacks;
    callbacks.progress = Guard(&ShareUIController::OnExportProgress);
    callbacks.completed = Guard(&ShareUIController::OnExportCompleted);
    callbacks.failed = Guard(&ShareUIController::OnExportFailed);
    const std::string path = engine::FileSystem::PersistentDataPath() + "/" + sharer->gifFilename + ".gif";
    export_ = engine::GifExport::Start(*jobs, animClip_, path,
                                       {sharer->gifLoop, sharer->gifQuality, sharer->gifThreadPriority},
                                       std::move(callbacks));
}

void ShareUIController::OnExportProgress(float progress) {
    ShowProgress(gifExportingText, progress);
}

void ShareUIController::OnUploadProgress(float progress) {
    ShowProgress(gifUploadingText, progress);
}

void ShareUIController::OnExportCompleted(const std::string& path) {
    export_.reset();
    gifPath = path;
    isExportingGif = false;
    // Sets isUploadingGif within this same call, so the panel passes from one busy stage to the
    // next and the toolbar comes back only when the upload ends or fails.
    UploadGIFToGiphy(path);
}

void ShareUIController::OnExportFailed(const std::string& error) {
    export_.reset();
    isExportingGif = false;
    ShowToolbar();
    // ShowToolbar has just hidden the status line, so it must be shown again afterwards to carry
    // the error; the toolbar is back as well, and the player can try again.
    Show(statusbar, true);
    if (engine::Text* status = statusText.Get()) {
        status->text = std::string(kExportFailedText) + ": " + error;
    }
    if (engine::Image* bar = progressBar.Get()) {
        bar->fillAmount = 0.0f;
    }
}

void ShareUIController::UploadGIFToGiphy(const std::string& path) {
    const ScreenshotSharer* sharer = ScreenshotSharer::Instance;
    engine::HttpClient* http = engine::MobileServices::Http();
    isUploadingGif = true;
    ShowProgress(gifUploadingText, 0.0f);
    if (sharer == nullptr || http == nullptr) {
        OnUploadFailed("uploads are not available here");
        return;
    }
    // A new number for the upload also shuts out late export reports, which would overwrite the
    // upload's text and bar.
    ++operation_;
    engine::GiphyUploadCallbacks callbacks;
    callbacks.progress = Guard(&ShareUIController::OnUploadProgress);
    callbacks.completed = Guard(&ShareUIController::OnUploadCompleted);
    callbacks.failed = Guard(&ShareUIController::OnUploadFailed);
    engine::GiphyUploadParameters parameters;
    parameters.localImagePath = path;
    parameters.tags = sharer->giphyUploadTags;
    upload_ = engine::GiphyUploader::Upload(*http, AccountOf(*sharer), parameters, std::move(callbacks));
}

void ShareUIController::OnUploadCompleted(const std::string& link) {
    upload_.reset();
    engine::Log::Info("Giphy URL: " + link);
    isUploadingGif = false;
    // Kept so that the next press shares the link without another upload. ShareURL turns an empty
    // link away, and the next press then uploads the file again.
    giphyUrl = link;
    ShowToolbar();
    ShareURL(giphyUrl);
}

void ShareUIController::OnUploadFailed(const std::string& error) {
    upload_.reset();
    isUploadingGif = false;
    ShowToolbar();
    AlertModal::ShowAlert(kUploadFailedTitle, "Uploading to Giphy has failed with error " + error,
                          alert.Get());
}

void ShareUIController::ShareURL(const std::string& url) {
    if (url.empty()) {
        engine::Log::Warning("ShareURL failed: the given URL is invalid.");
        return;
    }
    engine::SharePlatform* platform = engine::MobileServices::Share();
    if (platform == nullptr) {
        Notify("Sharing is not available here.");
        return;
    }
    Notify(platform->ShareLink(url, "", gifPath).notice);
}

// --- status ---

void ShareUIController::ShowProgress(const std::string& text, float progress) {
    Show(toolbar, false);
    Show(statusbar, true);
    if (engine::Text* status = statusText.Get()) {
        status->text = text;
    }
    if (engine::Image* bar = progressBar.Get()) {
        bar->fillAmount = std::clamp(progress, 0.0f, 1.0f);
    }
}

void ShareUIController::ShowToolbar() {
    Show(toolbar, true);
    Show(statusbar, false);
}

// An empty notice means there is nothing to tell the player, so callers pass the platform's notice
// on without testing it.
void ShareUIController::Notify(const std::string& notice) {
    if (notice.empty()) {
        return;
    }
    engine::Log::Info("Share: " + notice);
    if (Toast* t = toast.Get()) {
        t->Show(notice);
    }
}

}  // namespace Kelvane
