#pragma once
// The thumbnail capture, on the main camera's node (beside its CameraMovement). Saving
// progress asks it for a picture of the open model: the separate thumbnail camera renders
// one frame off screen into a resolutionWidth-square RGB picture, which becomes the
// catalogue's latest capture and is written as "pack<P>model<M>.png" (zero-based indices of
// the current selection) in the thumbnail folder, replacing any older one.
//
// The thumbnail camera's place relative to a model at the origin and its orthographic size
// are taken once, on creation; every capture restores the size and moves the camera to the
// open model, so neither zooming the main camera nor the screen's size changes a thumbnail.
//
// Folders: persistent data folder + "/Resources//screenshots/" while the painting
// controller's node is active, else application data folder + "/screenshots/". The folder is
// created on the first name asked for and relied on afterwards.
//
// Failures go to the log and the game goes on: without a renderer nothing is captured (and
// the catalogue is left no latest capture, so no cell takes an older picture); a picture
// that cannot be written loses only that thumbnail.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace Kelvane {

class TakeScreenShot final : public engine::ComponentT<TakeScreenShot> {
public:
    // Set to capture once on the next frame; every capture clears it.
    bool takeScreenShot = false;
    // The thumbnail camera: orthographic, disabled so that frames do not draw it.
    engine::Handle<engine::Camera> screenShootCam;
    // Side of the square capture in pixels.
    int resolutionWidth = 400;
    // Size of the last capture.
    int resWidth = 0;
    int resHeight = 0;
    // Base name of the last file named.
    std::string namePhoto = "picture";
    bool createdFolder = false;
    // Taken from the thumbnail camera on creation.
    engine::Vec3 screenShootCameraModelOffset{0.0f};
    float orthogaphicSize = 0.0f;

    // Zooms the main camera out, clears takeScreenShot and captures now: into the current
    // model's file when `filename` is empty, else into `filename` + ".png".
    void StartScreenShot(const std::string& filename = "");
    // Full path of the current model's thumbnail; the size does not enter the name.
    std::string ScreenShotName(int width, int height);
    // Full path of the thumbnail named `filename`.
    std::string ScreenShotNameFromModel(const std::string& filename);

    void Awake() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void TakeScreenPhoto(const std::string& filename);
    // The folder for this call, with its trailing separator; made on the first call.
    std::string Folder();
};

}  // namespace Kelvane
