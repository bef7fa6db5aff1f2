#pragma once
// The share panel: previews the finished model's screenshot or its recorded clip, and
// shares the chosen one. A picture goes to the platform's share (a PNG with the share
// message); a clip is exported as a GIF, uploaded, and its link shared.
//
// States: idle (toolbar) -> exporting (status "GENERATING GIF", modal up, exit disabled)
// -> uploading (status "UPLOADING TO GIPHY", the same) -> idle with a link, or idle after
// the "Upload Failed" alert (the exported file is kept, so the next share only uploads).
// An export that fails comes back to idle with the reason in the status line.
//
// Clip preview (ShowClipPreview), frame by frame:
//   frame N      the still preview hidden, the clip panel shown
//   frame N+1    with a clip: the frame takes the clip's aspect and the player starts,
//                looping, after clipStartDelay; without: noClipMsg shown
//
// A new clip (AnimClip set to another clip) forgets the exported file and the link of the
// old one. Export and upload callbacks that arrive after the panel is gone (a scene reload)
// find nobody and are dropped.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "engine/core/Texture.h"
#include "engine/media/AnimatedClip.h"
#include "engine/media/ClipPlayer.h"

namespace engine {
class Button;
class GifExport;
class HttpTransfer;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Kelvane {

class AlertModal;
class Toast;

enum class ImageFormat { GIF = 0, PNG = 1 };
enum class ScaleMode { AutoHeight = 0, AutoWidth = 1 };

class ShareUIController final : public engine::ComponentT<ShareUIController> {
public:
    static constexpr const char* kUploadFailedTitle = "Upload Failed";

    engine::Handle<engine::Node> container;  // the preview frame
    engine::Handle<engine::Node> modal;
    engine::Handle<engine::Image> staticImage;
    engine::Handle<engine::Node> noImageMsg;
    engine::Handle<engine::Node> noClipMsg;
    engine::Handle<engine::Node> clipPlayer;
    engine::Handle<engine::Node> toolbar;
    engine::Handle<engine::Node> statusbar;
    engine::Handle<engine::Text> statusText;
    engine::Handle<engine::Image> progressBar;
    engine::Handle<engine::Button> gifButton;
    engine::Handle<engine::Button> pngButton;
    engine::Handle<engine::Node> giphyLogo;
    engine::Handle<engine::Node> attributionLogo;
    engine::Handle<engine::Button> exitBtn;
    // What a desktop share did, and the alert where the platform has no native one.
    engine::Handle<Toast> toast;
    engine::Handle<AlertModal> alert;

    ScaleMode scaleMode = ScaleMode::AutoHeight;
    engine::Color buttonEnableColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color buttonDisableColor{0.5f, 0.5f, 0.5f, 1.0f};
    std::string gifExportingText = "GENERATING GIF";
    std::string gifUploadingText = "UPLOADING TO GIPHY";
    float clipStartDelay = 0.5f;

    // Looked up or made on creation.
    engine::Handle<engine::RectTransform> containerRT;
    engine::Handle<engine::Image> gifButtonImage;
    engine::Handle<engine::Image> pngButtonImage;
    engine::Handle<engine::ClipPlayer> clipPlayerComp;

    std::string gifPath;
    std::string giphyUrl;
    bool isExportingGif = false;
    bool isUploadingGif = false;

    const engine::TexturePtr& ImgTex() const { return imgTex_; }
    void SetImgTex(engine::TexturePtr texture) { imgTex_ = std::move(texture); }
    const engine::AnimatedClipPtr& AnimClip() const { return animClip_; }
    void SetAnimClip(engine::AnimatedClipPtr clip);
    ImageFormat ImageType() const { return imageType_; }
    void SetImageType(ImageFormat type) { imageType_ = type; }

    // --- buttons ---
    void SwitchFormat();
    void Share();
    // The back key: closes the alert, or is held while busy. False when the panel itself
    // may close.
    bool OnBack();

    void SharePNG();
    void ShareGIF();
    void ExportGIF();
    void UploadGIFToGiphy(const std::string& path);
    void ShareURL(const std::string& url);
    // The share message: "[score]", "[AppName]" and "[#AppName]" filled in.
    static std::string ConstructShareMessage(const std::string& pattern, int score,
                                             const std::string& appName);

    void LoadStaticImage();
    void ShowClipPreview(float delay);
    void ScaleContainer(float aspect);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Task CR_ShowClip(float delay);
    // `method` bound to this panel for the operation started now: it runs only while the
    // panel exists and has started nothing since.
    template <class Arg>
    std::function<void(Arg)> Guard(void (ShareUIController::*method)(Arg));
    void CancelRunning();
    void OnExportProgress(float progress);
    void OnUploadProgress(float progress);
    void ShowProgress(const std::string& text, float progress);
    void ShowToolbar();
    void OnExportCompleted(const std::string& path);
    void OnExportFailed(const std::string& error);
    void OnUploadCompleted(const std::string& link);
    void OnUploadFailed(const std::string& error);
    void Notify(const std::string& notice);

    engine::TexturePtr imgTex_;
    engine::AnimatedClipPtr animClip_;
    ImageFormat imageType_ = ImageFormat::GIF;
    std::shared_ptr<engine::GifExport> export_;
    std::shared_ptr<engine::HttpTransfer> upload_;
    engine::Coroutine clipTask_;
    int operation_ = 0;
};

}  // namespace Kelvane
