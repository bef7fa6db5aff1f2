#pragma once
// The main camera's controller: one finger orbits around the model (once the drag has moved
// a few pixels since the press, however slowly it goes on), two fingers pinch to zoom or drag
// to pan, the middle mouse button pans (the point under the pointer stays under it), a double
// tap toggles the near and far views and undoes any pan.
// Each press is tested at its start: resting on a paintable cube makes it a painting press,
// which the camera then leaves alone. Crossing the near-view size raises ZoomIn / ZoomOut.
// On a desktop the right mouse button also orbits and the wheel zooms (docs/controls.md).
//
// Scene arrangement: the pivot node "temp" stands on an orbit around the model root and looks
// at it; the camera node is the pivot's child, at the pivot unless a pan moved it.
// Placement rule: pivot rotation = Euler(pitch y, yaw x, 0); pivot position = model root +
// that rotation applied to originalPosCam.
//
// One press: idle -> press start (paint-or-camera test) -> camera press, or after the hold
// time a painting press -> orbit / pinch / pan steps -> fingers lifted -> ResetTouch -> idle.
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "tutorial/TutorialStep.h"

namespace engine {
class Camera;
struct Touch;
}  // namespace engine

namespace Kelvane {

class PlayerController;

class CameraMovement final : public engine::ComponentT<CameraMovement> {
public:
    // --- statics ---
    static inline engine::Event<> ZoomIn;   // the view crossed into the near range
    static inline engine::Event<> ZoomOut;  // the view crossed into the far range
    // Raised when a gesture of the step being taught ends; never empty.
    static inline engine::Event<> CompleteZoomTutorial{engine::Event<>::WithNoOp};
    static inline engine::Event<> CompleteMoveCamTutorial{engine::Event<>::WithNoOp};
    static inline engine::Event<> CompleteRotateTutorial{engine::Event<>::WithNoOp};
    // Distance between the configured offset and the model root; kept for the model set-up.
    static inline float distance = 2.17f;

    // --- scene configuration ---
    engine::Handle<engine::Node> facings;         // "Face" colliders for turning to a cube
    engine::Handle<engine::Node> target;          // the pivot
    engine::Handle<engine::Node> originalTarget;  // the model root
    engine::Vec3 originalPosCam{0.0f, 0.5f, -2.2f};
    engine::Vec3 originalRotateCam{20.0f, 45.0f, 0.0f};  // x: pitch, y: yaw (degrees)
    float viewAfterFindCube = 0.5f;
    std::int64_t vibrateDuration = 100;  // milliseconds, when a press becomes painting
    // Desktop: orthographic size change per wheel notch (away from the user zooms in).
    float wheelZoomStep = 0.1f;

    // --- state ---
    double x = 0;  // yaw, degrees
    double y = 0;  // pitch, degrees, within -90..90 after every rotation step
    // Which zoom event was raised last; exactly one is true.
    bool hasZoomIn = false;
    bool hasZoomOut = true;

    // Speeds and zoom limits from the game manager, then FirstSetMovement.
    void Initial();
    // Builds or resets the pivot around the current model and resets the view.
    void FirstSetMovement();
    // Start view, far size, no pan; raises ZoomOut.
    void ResetTransform();
    // Re-derives the yaw and pitch from the pivot's rotation.
    void StoreRotateSetting();
    // One rotation step by the given angles, pitch clamped; no tutorial check.
    void Rotate(engine::Node& objectRotate, engine::Node& destination, float xRotate, float yRotate);
    void ZoomInCamera();
    void ZoomOutCamera();
    void ScreenShotZoomOut() { ZoomOutCamera(); }
    // Raises the zoom event whose threshold the current size has crossed.
    void CheckCameraZoomSize();
    // Ends the current gesture and raises the tutorial event of what it did.
    void ResetTouch();
    // Handler of the rebuild's start: reset, pitch up and spin until the next press.
    void AutoRotate();
    // Straight view at the given yaw and pitch, pan removed; size and zoom flags unchanged.
    void SetCameraToFacing(double yaw, double pitch);
    // Turns, centres and zooms the camera to show `cube`, whose visible side is `face`
    // (CameraMovementTurning.cpp); the centring plane and `facings` are inactive afterwards.
    void MoveCamera(engine::Vec3 face, engine::Node* cube);
    // The first free axis view from `position` (up, down, left, right, forward, back) shown
    // straight on, centred and near; false when every one is blocked.
    bool ScanDefaultFacing(engine::Vec3 position);
    // The straight view of the side `face` (one of the six axis directions; others do nothing).
    void RotateFollowVisibleFace(engine::Vec3 face);
    // The tilted-line search from `cubePosition` around `visibleFace`: the signed angle of the
    // free line (0 when it meets a "Face" collider or the plane, or when none is free), which
    // orbit angle to change (x: yaw, y: pitch), the normal of the collider the line meets and
    // the line (or the last one tried).
    float FindAngle(engine::Vec3 visibleFace, engine::Vec3 cubePosition, engine::Vec3& rotateDirection,
                    engine::Vec3& hitFace, engine::Vec3& direction);
    // A yaw and / or pitch step of `angle` as `rotateDirection` says; `cube` and `face` unused.
    void RotateToVisiblePosition(float angle, engine::Node* cube, engine::Vec3 face,
                                 engine::Vec3 rotateDirection);

    bool IsAutoRotating() const { return autoRotate; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    static TutorialStep Step();
    static PlayerController* Player();
    static engine::Camera* MainCamera();

    void Place();
    void UpdateXSign(const engine::Node& objectRotate, const engine::Node& destination);
    bool PressStarted() const;
    void CheckTouchObject();
    engine::Task WaitTouch();
    void GetTouch();
    void HandleTouch();
    bool OrbitDragStarted(const engine::Touch& touch);
    void HandleTwoTouches();
    bool CheckZoom();
    void HandleMultiTouch();
    void ZoomCamera(float increment);
    void RotateByDrag(engine::Node& objectRotate, engine::Node& destination, bool held);
    void PanCamera();
    void PanCameraWithMouse();
    bool CheckResetTouch() const;
    void HandleDoubleTap();
    void HandleMouseOrbit();
    void HandleWheelZoom();
    static bool isPointerOverUIObject();

    // Turning to a cube (CameraMovementTurning.cpp).
    engine::Node* CentringPlane() const;
    void SetPlaneActive(bool active);
    // Moves the camera sideways so that `point` lies on its central line of sight.
    void CentreOn(const engine::Vec3& point);
    // Centres on the first "Plane" among all hits of the ray; false without one.
    bool CentreOnPlaneHit(const engine::Vec3& origin, const engine::Vec3& direction, float maxDistance);
    // Centres when the first collider the ray meets is the plane.
    bool CentreIfPlaneFirst(const engine::Vec3& origin, const engine::Vec3& direction);
    void ZoomToFoundCube();
    void TurnAlongTiltedLine(engine::Vec3 face, engine::Node& cube);
    void TurnFromFaceSide(engine::Vec3 hitFace, engine::Vec3 direction, engine::Vec3 rotateDirection,
                          engine::Vec3 origin, engine::Node& cube, engine::Vec3 face);
    // Whether the cube's visible side is on screen and the first thing a ray from the camera
    // meets there.
    bool ShowsCube(const engine::Node& cube, engine::Vec3 face);
    void LookAlong(engine::Vec3 direction, engine::Vec3 origin);

    engine::Handle<engine::Node> tempObject;
    float xsign = 1;
    float xSpeed = 100;
    float ySpeed = 100;
    float minZoom = 0.5f;
    float maxZoom = 2.75f;
    float speedZoom = 10;
    float mouseHoldTime = 0.1f;
    float angleRotate = 5;
    bool autoRotate = false;
    float autoRotateSpeed = 45;
    float autoRotateHeighAngle = 45;
    engine::Vec3 touchBegin{0.0f};
    engine::Vec3 previousPos{0.0f};
    bool checkTouchPhase = false;
    bool canTouch = true;
    bool isDoubleTouch = false;
    bool firstDoubleTouch = true;
    bool canCheckZoom = true;
    bool isZoom = false;
    bool isZooming = false;
    bool isPaning = false;
    bool isRotating = false;
    bool mouseOrbit = false;  // desktop: the right button went down over the scene
    // Desktop: the pointer at the last middle-button pan step; empty while the button is up.
    std::optional<engine::Vec2> mousePanPointer;
    // The one-finger drag has moved past the orbit threshold since the press began.
    bool orbitDrag = false;
    // The hold test of this press is still waiting (it may yet make the press paint).
    bool holdPending = false;
    int firstFingerID = 0;
    int currentFingerId = 0;
    engine::Vec3 previousFirstTouch{0.0f};
    engine::Vec3 previousSecondTouch{0.0f};
    engine::Vec3 dragCameraFirstTouch{0.0f};
    float originalDistance = 0;
    float deltaTouchDistance = 0.005f;
    float deltaMultiTouchDistance = 0.015f;
    int tapCount = 0;
    float NewTime = 0;
    float MaxDubbleTapTime = 0.25f;
};

}  // namespace Kelvane
