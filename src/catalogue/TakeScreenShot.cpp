/*
 * Takes a picture of the open model with a separate camera, hands it to the catalogue and writes
 * it as a PNG. A capture starts from the takeScreenShot flag, polled in Update, or from a direct
 * call to StartScreenShot; both end in TakeScreenPhoto. Awake has to run before the first capture,
 * because it stores the camera offset and size that each capture applies again. The naming methods
 * also record namePhoto and, through Folder, create the directory on first use.
 */
#include "catalogue/TakeScreenShot.h"

#include "camera/CameraMovement.h"
#include "catalogue/CharacterManager.h"
#include "catalogue/CharacterSelectManager.h"
#include "catalogue/ThumbnailCamera.h"
#include "catalogue/ThumbnailFile.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "game/GameManager.h"
#include "painting/PlayerController.h"

namespace Kelvane {

namespace {

bool PaintingControllerActive() {
    const PlayerController* player = GameManager::Player();
    return player != nullptr && player->node().ActiveInHierarchy();
}

void WritePicture(const engine::Texture& picture, const std::string& path) {
    // SavePng logs why; the warning says which thumbnail is missing.
    if (!engine::SavePng(picture, path)) {
        engine::Log::Warning("Thumbnail " + path + " not written");
    }
}

}  // namespace

void TakeScreenShot::Awake() {
    if (const engine::Camera* camera = screenShootCam.Get()) {
        // The camera's world position serves as an offset because it is taken relative to a model
        // at the origin. Without a camera both values stay zero, and TakeScreenPhoto gives up
        // before using them.
        screenShootCameraModelOffset = camera->node().Position();
        orthogaphicSize = camera->orthographicSize;
    }
}

void TakeScreenShot::Update() {
    if (takeScreenShot) {
        StartScreenShot();
    }
}

void TakeScreenShot::StartScreenShot(const std::string& filename) {
    if (auto* movement = node().GetComponent<CameraMovement>()) {
        movement->ZoomOutCamera();
    }
    // Cleared before the capture, so a capture that fails is not tried again on every following
    // frame.
    takeScreenShot = false;
    TakeScreenPhoto(filename);
}

void TakeScreenShot::TakeScreenPhoto(const std::string& filename) {
    // A capture that fails must not leave an earlier model's picture for the catalogue to put
    // on this model's cell.
    if (CharacterSelectManager* select = CharacterSelectManager::Instance) {
        select->currentTexture.reset();
    }
    engine::Camera* camera = screenShootCam.Get();
    if (camera == nullptr) {
        engine::Log::Warning("No thumbnail is taken: there is no thumbnail camera");
        return;
    }
    camera->orthographicSize = orthogaphicSize;
    // currentModel may be null here; Aim then only turns the camera and leaves it where it stands.
    ThumbnailCamera::Aim(*camera, PlayerController::currentModel.Get(), screenShootCameraModelOffset);
    resWidth = resolutionWidth;
    resHeight = resolutionWidth;
    // The side is checked before anything is rendered, so zero, negative values and sides above
    // the PNG limit never reach Shoot. By then resWidth and resHeight already hold the rejected
    // value.
    if (resolutionWidth <= 0 || resolutionWidth > engine::kMaxPngSide) {
        engine::Log::Warning("No thumbnail is taken: resolutionWidth " + std::to_string(resolutionWidth) +
                             " is not a picture size");
        return;
    }
    if (engine::Renderer::Current() == nullptr) {
        engine::Log::Warning("No thumbnail is taken: there is no renderer");
        return;
    }
    const engine::TexturePtr picture = ThumbnailCamera::Shoot(*camera, resWidth);
    if (!picture) {
        engine::Log::Warning("No thumbnail is taken: the thumbnail camera could not render");
        return;
    }
    if (CharacterSelectManager* select = CharacterSelectManager::Instance) {
        // Published before the file is written, so the catalogue has the new picture even when
        // saving fails.
        select->currentTexture = picture;
    }
    const std::string path =
        filename.empty() ? ScreenShotName(resWidth, resHeight) : ScreenShotNameFromModel(filename);
    WritePicture(*picture, path);
}

std::string TakeScreenShot::ScreenShotName([[maybe_unused]] int width, [[maybe_unused]] int height) {
    // The name depends on the current selection at the time of the call: pack index 0 and model
    // index 3 give "pack0model3", and a later capture of that model gets the same path.
    namePhoto = ThumbnailBaseName(CharacterManager::CurrentCharacterPackIndex(),
                                  CharacterManager::CurrentCharacterIndex());
    return Folder() + namePhoto + ".png";
}

std::string TakeScreenShot::ScreenShotNameFromModel(const std::string& filename) {
    namePhoto = filename;
    return Folder() + namePhoto + ".png";
}

std::string TakeScreenShot::Folder() {
    const bool game = PaintingControllerActive();
    // The doubled slash is treated as a single separator by the file system, so this is the same
    // directory that ThumbnailFolder names.
    const std::string folder = game ? engine::FileSystem::PersistentDataPath() + "/Resources//screenshots"
                                    : engine::FileSystem::ApplicationDataPath() + "/screenshots";
    if (!createdFolder) {
        engine::FileSystem::CreateDirectories(folder);
        createdFolder = true;
    }
    return folder + "/";
}

void TakeScreenShot::RemapReferences(const engine::CloneMap& map) {
    screenShootCam = map.Map(screenShootCam);
}

}  // namespace Kelvane
