#pragma once
// The main camera's controller. So far: the pivot the camera orbits on, the start view, the
// zoom-threshold events and the paint-or-camera test at the start of each press; orbit,
// pinch, pan, the double tap and the completion spin come with the rest of the camera.
//
// Paint-or-camera test, frame by frame:
//   press frame      a ray from the pointer; on an unpainted cube of the selected colour
//                    whose own renderer is off the hold task starts, otherwise canMove rises
//   + mouseHoldTime  pointer still down within 20 px of the press and no rebuild showing:
//                    canMove falls and the press paints; else the press moves the camera
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Task.h"

namespace Kelvane {

class CameraMovement final : public engine::ComponentT<CameraMovement> {
public:
    // Raised only when they have a handler.
    static inline engine::Event<> ZoomIn;
    static inline engine::Event<> ZoomOut;

    engine::Handle<engine::Node> target;          // the pivot
    engine::Handle<engine::Node> originalTarget;  // the model root
    engine::Vec3 originalPosCam{0.0f, 0.5f, -2.2f};
    engine::Vec3 originalRotateCam{20.0f, 45.0f, 0.0f};  // x: pitch, y: yaw
    double x = 0;                                        // yaw, degrees
    double y = 0;                                        // pitch, degrees
    bool hasZoomIn = false;
    bool hasZoomOut = true;

    void Initial();
    void FirstSetMovement();
    void ResetTransform();
    void CheckCameraZoomSize();
    void ZoomInCamera();
    void ZoomOutCamera();
    // Turning the camera to show a cube.
    void MoveCamera(engine::Vec3 face, engine::Node* cube);

    void Start() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void Place();
    void CheckTouchObject();
    engine::Task WaitTouch();

    engine::Handle<engine::Node> tempObject;
    float mouseHoldTime = 0.1f;
    float minZoom = 0.5f;
    float maxZoom = 2.75f;
    engine::Vec2 touchBegin{0.0f};
    bool canTouch = true;
};

}  // namespace Kelvane
