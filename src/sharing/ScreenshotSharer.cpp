/*
 * Listens to the rebuild events and keeps two results to share: a clip from the main camera's
 * recorder and a still drawn into an offscreen target. Recording starts and stops inside the event
 * handlers, while a coroutine finishes the still some frames later, so CapturedScreenshot can lag
 * behind RecordedClip. The static Instance leads to the one sharer that survives scene loads.
 */
#include "sharing/ScreenshotSharer.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "game/GameManager.h"
#include "painting/PlayerController.h"

namespace Kelvane {

namespace {

// Copies the value at once, because the buffer getenv points to can change with later environment
// calls. An unset variable and an empty one both come back empty, so ApplyEnvironment keeps the
// configured setting for either.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

void ScreenshotSharer::Awake() {
    sharedImageFormat = SharedImageType::GIF;
    if (Instance != nullptr && Instance != this) {
        // Nothing may touch this object after its node is destroyed, hence the return before
        // Instance is set.
        engine::DestroyImmediate(GetNode());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(GetNode());
}

void ScreenshotSharer::OnEnable() {
    PlayerController::RebuildModel.Subscribe(this, &ScreenshotSharer::StartRecord);
    PlayerController::CompleteRebuild.Subscribe(this, &ScreenshotSharer::EndRecord);
    GameManager::GameStateChanged.Subscribe(this, &ScreenshotSharer::GameManager_GameStateChanged);
}

void ScreenshotSharer::OnDisable() {
    PlayerController::RebuildModel.Unsubscribe(this, &ScreenshotSharer::StartRecord);
    PlayerController::CompleteRebuild.Unsubscribe(this, &ScreenshotSharer::EndRecord);
    GameManager::GameStateChanged.Unsubscribe(this, &ScreenshotSharer::GameManager_GameStateChanged);
}

void ScreenshotSharer::OnDestroy() {
    recordedClip_.reset();
    // A duplicate can come through here too and must not clear the first sharer's entry.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void ScreenshotSharer::RemapReferences(const engine::CloneMap& map) {
    recorder = map.Map(recorder);
}

void ScreenshotSharer::GameManager_GameStateChanged(GameState /*newState*/, GameState /*oldState*/) {}

// For example 2.5 gives 2 and 3.5 gives 4, while 0.5 gives 0.
int ScreenshotSharer::BufferSeconds() const {
    return static_cast<int>(std::nearbyint(gifLength));  // the default rounding: halves to even
}

void ScreenshotSharer::ApplyEnvironment() {
    if (std::string user = Environment("CUBEPAINT_GIPHY_USERNAME"); !user.empty()) {
        giphyUsername = std::move(user);
    }
    if (std::string key = Environment("CUBEPAINT_GIPHY_API_KEY"); !key.empty()) {
        giphyApiKey = engine::Secret(std::move(key));
    }
    if (std::string endpoint = Environment("CUBEPAINT_SHARE_ENDPOINT"); !endpoint.empty()) {
        giphyEndpoint = std::move(endpoint);
    }
}

void ScreenshotSharer::StartRecord() {
    if (disableSharing || sharedImageFormat == SharedImageType::PNG) {
        return;
    }
    // Disposing: this sharer lets go; a panel still playing the clip keeps it until it stops.
    recordedClip_.reset();
    engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        engine::Log::Warning("ScreenshotSharer: no main camera to record");
        return;
    }
    engine::ClipRecorder* clipRecorder = camera->GetNode()->GetComponent<engine::ClipRecorder>();
    // Setup runs once per recorder, so a later change to gifLength, gifFps or the size does not
    // reach a recorder the camera already has.
    if (clipRecorder == nullptr) {
        clipRecorder = camera->GetNode()->AddComponent<engine::ClipRecorder>();
        clipRecorder->Setup(gifAutoHeight, gifWidth, gifHeight, gifFps, BufferSeconds());
    }
    // Remembered for EndRecord, which must stop this recorder even if another camera has become
    // the main one.
    recorder = clipRecorder;
    clipRecorder->Record();
}

void ScreenshotSharer::EndRecord() {
    if (!disableSharing) {
        StartCoroutine(CRCaptureScreenshot());
    }
    if (engine::ClipRecorder* clipRecorder = recorder.Get()) {
        recordedClip_ = clipRecorder->Stop();
    }
}

engine::Task ScreenshotSharer::CRCaptureScreenshot() {
    co_await engine::EndOfFrame{};
    engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        co_return;
    }
    // The size is read once for the target and the texture alike, so a screen resized during the
    // wait below cannot make them differ.
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    auto target = engine::RenderTexture::Create(width, height, 24);
    engine::RenderTexturePtr previous = camera->targetTexture;
    camera->targetTexture = target;
    const bool drawn = camera->Render();
    // Given back at once, so no frame of the screen goes without the camera.
    camera->targetTexture = previous;
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (!drawn) {
        engine::Log::Warning("ScreenshotSharer: the main camera could not draw the screenshot");
        co_return;
    }
    // With an unchanged size the same texture object is refilled, so whoever holds it sees the new
    // picture.
    if (!capturedScreenshot_ || capturedScreenshot_->Width() != width ||
        capturedScreenshot_->Height() != height) {
        capturedScreenshot_ = std::make_shared<engine::Texture>(width, height, engine::TextureFormat::RGB8);
    }
    if (!target->ReadPixels(*capturedScreenshot_)) {
        engine::Log::Warning("ScreenshotSharer: the screenshot could not be read back");
    }
    target->Release();
}

}  // namespace Kelvane
