#pragma once
// Captures what the player shares of a finished model: the completion rebuild recorded as
// a clip by the main camera's recorder, and a screenshot of the main camera taken when the
// rebuild ends. One instance lives across scene loads; a second one destroys its own node.
//
// A finished model, frame by frame:
//   RebuildModel      StartRecord: the previous clip is let go, the recorder (added to the
//                     main camera and set up on the first recording) starts
//   ...               the recorder keeps the last gifLength seconds of the replay
//   CompleteRebuild   EndRecord: the screenshot task starts, then the recording stops and
//                     its clip becomes RecordedClip
//   same frame, end   the main camera draws once more into a target of the screen's size
//   +2 frames         the target is read into CapturedScreenshot (made again only when the
//                     screen's size changed) and released
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Jobs.h"
#include "engine/core/Secret.h"
#include "engine/core/Task.h"
#include "engine/core/Texture.h"
#include "engine/media/AnimatedClip.h"
#include "engine/media/ClipRecorder.h"
#include "game/GameState.h"

namespace Kelvane {

enum class SharedImageType { PNG = 0, GIF = 1, Both = 2 };

class ScreenshotSharer final : public engine::ComponentT<ScreenshotSharer> {
public:
    static inline ScreenshotSharer* Instance = nullptr;

    bool disableSharing = false;
    // Set to GIF on creation, so a clip is always recorded.
    SharedImageType sharedImageFormat = SharedImageType::Both;
    std::string shareMessage = "Awesome! I've just scored [score] in [AppName]! [#AppName]";
    std::string gifFilename = "animated_screenshot";
    std::string pngFilename = "screenshot";
    bool gifAutoHeight = true;
    int gifWidth = 320;
    int gifHeight = 480;
    int gifFps = 15;
    float gifLength = 3.0f;  // seconds; the recorder keeps it rounded, halves to even
    int gifLoop = 0;
    int gifQuality = 80;
    engine::ThreadPriority gifThreadPriority = engine::ThreadPriority::BelowNormal;
    // Shows the upload service's attribution logo on the panel while a GIF is generated.
    bool showAttribution = false;
    // The upload account; with either empty the upload goes without one. The key is only
    // ever handed to the uploader.
    std::string giphyUsername;
    engine::Secret giphyApiKey;
    std::string giphyUploadTags = "cubepaint,mobile,game";
    std::string giphyEndpoint = "https://upload.giphy.com/v1/gifs";
    std::string giphyLinkBase = "https://giphy.com/gifs/";

    engine::Handle<engine::ClipRecorder> recorder;

    const engine::TexturePtr& CapturedScreenshot() const { return capturedScreenshot_; }
    const engine::AnimatedClipPtr& RecordedClip() const { return recordedClip_; }

    // The recorder's buffer length: gifLength rounded to whole seconds, halves to even.
    int BufferSeconds() const;
    // Account settings from the environment over the configured ones:
    // CUBEPAINT_GIPHY_USERNAME, CUBEPAINT_GIPHY_API_KEY, CUBEPAINT_SHARE_ENDPOINT.
    void ApplyEnvironment();

    // --- event handlers ---
    void StartRecord();
    void EndRecord();
    void GameManager_GameStateChanged(GameState newState, GameState oldState);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Task CRCaptureScreenshot();

    engine::TexturePtr capturedScreenshot_;
    engine::AnimatedClipPtr recordedClip_;
};

}  // namespace Kelvane
