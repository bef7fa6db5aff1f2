/*
 * Drives an orthographic camera around the current model from touch, mouse and wheel. The camera
 * node hangs from a pivot: orbiting rebuilds the pivot from the angles x and y, panning moves the
 * node within the pivot, and zooming changes only the orthographic size. Update first decides
 * whether a press may paint or moves the camera, then routes it to a gesture handler. The handlers
 * set isRotating, isPaning or isZooming, and ResetTouch later turns those flags into tutorial
 * events and clears the gesture state. FirstSetMovement must have made the pivot before orbiting
 * or zooming has an effect.
 */
#include "camera/CameraMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Vibration.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/GameManager.h"
#include "painting/CubeController.h"
#include "painting/PlayerController.h"
#include "tutorial/TutorialManager.h"

namespace Kelvane {

namespace {

constexpr float kPressRayLength = 100.0f;
constexpr float kHoldSlopPixels = 20.0f;  // a painting press rests within this
constexpr float kTouchDepth = 10.0f;      // depth of the fingers' viewport and world points
constexpr float kPinchPerPixel = 0.01f;   // size change per pixel of finger spread
// A drag orbits once it has moved this far since the press began (or this far in one
// frame); a resting finger's jitter stays within it.
constexpr float kOrbitStartPixels = 5.0f;

engine::Vec2 Pointer() {
    return engine::Input::MousePosition();
}

engine::Vec3 Flat(engine::Vec2 p) {
    return {p.x, p.y, 0.0f};
}

// During the tutorial a gesture works only in its own step; once the step is Done every gesture is
// allowed.
bool Allowed(TutorialStep step, TutorialStep other) {
    return step == TutorialStep::Done || step == other;
}

}  // namespace

// --- set-up and placement ---

void CameraMovement::Initial() {
    if (const GameManager* gm = GameManager::Instance) {
        xSpeed = gm->rotateXSpeed;
        ySpeed = gm->rotateYSpeed;
        minZoom = gm->minZoom;
        maxZoom = gm->maxZoom;
        speedZoom = gm->zoomSpeed;
    }
    FirstSetMovement();
}

void CameraMovement::FirstSetMovement() {
    // The model is taken afresh on each call, so this has to run again when currentModel changes
    // for the camera to orbit the new one.
    originalTarget = PlayerController::currentModel;
    engine::Node* pivot = tempObject.Get();
    if (pivot == nullptr) {
        engine::Scene* scene = GetScene();
        if (scene == nullptr) {
            return;
        }
        pivot = scene->CreateNode("temp");
        tempObject = pivot;
    } else {
        // The node may still hang from the pivot of an earlier call. It is detached before the
        // pivot is reset, and attached again below once the pivot has been placed.
        node().SetParent(nullptr);
    }
    pivot->SetPosition(engine::Vec3{0.0f});
    pivot->SetRotation(engine::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    target = pivot;
    const engine::Node* root = originalTarget.Get();
    distance = glm::length(originalPosCam - (root != nullptr ? root->Position() : engine::Vec3{0.0f}));
    // The names cross over: x holds the yaw, which is the rotation about the y axis, and y holds
    // the pitch, the rotation about the x axis.
    x = static_cast<double>(originalRotateCam.y);
    y = static_cast<double>(originalRotateCam.x);
    Place();
    node().SetParent(pivot, false);
    // With a zero local offset and no local turn the camera sits exactly on the pivot, so Place
    // alone decides the view until a pan moves the node.
    node().SetLocalPosition(engine::Vec3{0.0f});
    node().SetLocalRotation(engine::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    engine::Camera* camera = MainCamera();
    if (camera != nullptr && GameManager::Instance != nullptr) {
        camera->orthographicSize = GameManager::Instance->orignalOrthographicSize;
    }
}

void CameraMovement::ResetTransform() {
    // ZoomOut is raised here even if the view was already zoomed out, so its listeners must cope
    // with a repeat.
    ZoomOutCamera();
    xsign = 0;
    x = static_cast<double>(originalRotateCam.y);
    y = static_cast<double>(originalRotateCam.x);
    Place();
    engine::Camera* camera = MainCamera();
    if (camera != nullptr && GameManager::Instance != nullptr) {
        camera->orthographicSize = GameManager::Instance->orignalOrthographicSize;
    }
    // Clearing the local transform undoes any pan, since panning moves this node and not the
    // pivot.
    node().SetLocalRotation(engine::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    node().SetLocalPosition(engine::Vec3{0.0f});
}

void CameraMovement::StoreRotateSetting() {
    const engine::Node* pivot = target.Get();
    if (pivot == nullptr) {
        return;
    }
    // Reads the angles back from the pivot so that later steps continue from its real rotation.
    // For example, a pitch of 350 becomes 350 - 360 = -10, while 30 stays as it is.
    const engine::Vec3 euler = pivot->LocalEulerAngles();  // each in 0..360
    // A pitch below the horizon comes back as 270..360; every rotation step clamps the pitch
    // to -90..90, so it is brought into that range here rather than flipped to straight up.
    const float pitch = euler.x > 180.0f ? euler.x - 360.0f : euler.x;
    y = static_cast<double>(pitch);
    x = static_cast<double>(euler.y == 0.0f ? euler.z : euler.y);
}

void CameraMovement::Place() {
    if (engine::Node* pivot = target.Get()) {
        const engine::Node* root = originalTarget.Get();
        // The camera offset is turned by the same rotation as the pivot, so the camera keeps its
        // distance from the model's root and the model holds its place in the view. Without a root
        // the world origin is the centre.
        const engine::Quat r = engine::EulerToQuat({static_cast<float>(y), static_cast<float>(x), 0.0f});
        pivot->SetRotation(r);
        pivot->SetPosition((root != nullptr ? root->Position() : engine::Vec3{0.0f}) + r * originalPosCam);
    }
}

void CameraMovement::UpdateXSign(const engine::Node& objectRotate, const engine::Node& destination) {
    // The sign is negative when the two up axes point to opposite sides, which reverses the yaw
    // step for a model that is upside down relative to the camera.
    xsign = glm::dot(objectRotate.Up(), destination.Up()) < 0.0f ? -1.0f : 1.0f;
}

void CameraMovement::Rotate(engine::Node& objectRotate, engine::Node& destination, float xRotate,
                            float yRotate) {
    UpdateXSign(objectRotate, destination);
    x += static_cast<double>(xsign * xRotate);
    // The pitch stops at straight up and straight down, so the view cannot tip over the pole. The
    // yaw has no limit and simply keeps growing.
    y = std::clamp(y + static_cast<double>(yRotate), -90.0, 90.0);
    Place();
}

// Sets the angles outright instead of adding to them. The pitch is not clamped here, so callers
// should pass -90..90; otherwise the next rotation step would pull it back with a jump.
void CameraMovement::SetCameraToFacing(double yaw, double pitch) {
    xsign = 1;
    x = yaw;
    y = pitch;
    Place();
    node().SetLocalRotation(engine::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    node().SetLocalPosition(engine::Vec3{0.0f});
}

// --- zoom threshold ---

void CameraMovement::ZoomInCamera() {
    // After this call or ZoomOutCamera exactly one of the two flags is set. CheckCameraZoomSize
    // relies on that to raise an event only when the size crosses the threshold.
    ZoomIn.RaiseIfAny();
    hasZoomIn = true;
    hasZoomOut = false;
}

void CameraMovement::ZoomOutCamera() {
    ZoomOut.RaiseIfAny();
    hasZoomIn = false;
    hasZoomOut = true;
}

void CameraMovement::CheckCameraZoomSize() {
    const engine::Camera* camera = MainCamera();
    if (camera == nullptr || GameManager::Instance == nullptr) {
        return;
    }
    // With a threshold of 5, a size going from 6 to 4.8 raises ZoomIn once; staying at 4.8 raises
    // nothing more, and going back to 5.2 raises ZoomOut. A size equal to the threshold counts as
    // zoomed in.
    const float threshold = GameManager::Instance->sizeShowNumberFace;
    if (!hasZoomIn && camera->orthographicSize <= threshold) {
        ZoomInCamera();
    }
    if (!hasZoomOut && camera->orthographicSize > threshold) {
        ZoomOutCamera();
    }
}

// --- completion spin ---

void CameraMovement::AutoRotate() {
    hasZoomIn = false;
    hasZoomOut = true;
    if (const GameManager* gm = GameManager::Instance) {
        autoRotateHeighAngle = gm->autoRotateHeightAngle;
        autoRotateSpeed = gm->autoRotateSpeed;
    }
    // The reset comes first so that the height angle is added to the starting pitch, not to
    // wherever the player left the camera. From a pitch of 20, a height angle of 15 gives 35.
    // Update then adds only yaw each frame.
    ResetTransform();
    StoreRotateSetting();
    engine::Node* pivot = target.Get();
    engine::Node* root = originalTarget.Get();
    if (pivot != nullptr && root != nullptr) {
        Rotate(*pivot, *root, 0.0f, autoRotateHeighAngle);
    }
    autoRotate = true;
}

// --- lifecycle ---

void CameraMovement::Start() {
    if (const GameManager* gm = GameManager::Instance) {
        mouseHoldTime = gm->mouseHoldTime;
    }
}

void CameraMovement::OnEnable() {
    // The subscription holds a pointer to this component, so OnDisable has to remove it with the
    // same pair of arguments.
    PlayerController::RebuildModel.Subscribe(this, &CameraMovement::AutoRotate);
}

void CameraMovement::OnDisable() {
    PlayerController::RebuildModel.Unsubscribe(this, &CameraMovement::AutoRotate);
}

void CameraMovement::RemapReferences(const engine::CloneMap& map) {
    facings = map.Map(facings);
    target = map.Map(target);
    originalTarget = map.Map(originalTarget);
    tempObject = map.Map(tempObject);
}

TutorialStep CameraMovement::Step() {
    return TutorialManager::CurrentStepOrDone();
}

PlayerController* CameraMovement::Player() {
    return GameManager::Player();
}

engine::Camera* CameraMovement::MainCamera() {
    return engine::Camera::Main();
}

bool CameraMovement::isPointerOverUIObject() {
    return engine::EventSystem::IsPointerOverUI(Pointer());
}

// --- per frame ---

void CameraMovement::Update() {
    if (!PlayerController::isPlay) {
        return;
    }
    CheckCameraZoomSize();
    // With three or more fingers the frame is skipped whole, so the gesture state stays as it was
    // until the count drops.
    if (engine::Input::TouchCount() > 2) {
        return;
    }
    if (autoRotate) {
        engine::Node* pivot = target.Get();
        engine::Node* root = originalTarget.Get();
        if (pivot != nullptr && root != nullptr) {
            Rotate(*pivot, *root, autoRotateSpeed * engine::Time::DeltaTime(), 0.0f);
        }
        // A press ends the spin. This frame still returns below, so the press-start code does not
        // see that press.
        if (engine::Input::GetMouseButtonDown(0)) {
            autoRotate = false;
        }
        return;
    }
    HandleDoubleTap();
    if (PressStarted() && !PlayerController::activeBlock && !isPointerOverUIObject()) {
        // The fields are reset before CheckTouchObject, because it may set holdPending again for
        // this press.
        checkTouchPhase = true;
        touchBegin = Flat(Pointer());
        orbitDrag = false;
        holdPending = false;
        CheckTouchObject();
        previousPos = Flat(Pointer());
    }
    // A gesture ends only when the first branch is not taken. After a pinch, one finger still on
    // the screen keeps that branch running, so the reset normally waits until the last finger
    // lifts.
    const bool pressing = engine::Input::GetMouseButton(0) || engine::Input::TouchCount() > 0;
    if (pressing && PlayerController::isPlay && checkTouchPhase && !PlayerController::activeBlock) {
        GetTouch();
    } else if (CheckResetTouch()) {
        ResetTouch();
    }
    if (engine::Input::GetMouseButton(2)) {
        PanCameraWithMouse();
    } else {
        // Forgetting the pointer makes the next middle-button drag start from its own position
        // instead of jumping from where the last one ended.
        mousePanPointer.reset();
    }
    HandleMouseOrbit();
    HandleWheelZoom();
}

bool CameraMovement::PressStarted() const {
    return engine::Input::GetMouseButtonDown(0) ||
           (engine::Input::TouchCount() == 1 &&
            engine::Input::GetTouch(0).phase == engine::TouchPhase::Began);
}

// --- the paint-or-camera test ---

void CameraMovement::CheckTouchObject() {
    // Decides what a press on the model means. A cube that is uncoloured, has its renderer
    // switched off and matches the player's current colour may be painted, so the choice is left
    // to WaitTouch after the hold time. Anything else, including a miss, leaves the camera free to
    // move at once.
    const engine::Camera* camera = MainCamera();
    engine::RaycastHit hit;
    if (camera == nullptr ||
        !engine::Physics::Raycast(camera->ScreenPointToRay(Flat(Pointer())), hit, kPressRayLength)) {
        if (!canTouch) {
            canTouch = true;
            PlayerController::canMove = true;
        }
        return;
    }
    const engine::Node* hitNode = hit.node();
    const auto* cube = hitNode != nullptr ? hitNode->GetComponent<CubeController>() : nullptr;
    const auto* renderer = hitNode != nullptr ? hitNode->GetComponent<engine::MeshRenderer>() : nullptr;
    const PlayerController* player = Player();
    if (cube != nullptr && !cube->hasColored && renderer != nullptr && !renderer->Enabled() &&
        player != nullptr && cube->colorIndex == player->currentColorIndex) {
        holdPending = true;
        StartCoroutine(WaitTouch());
        return;
    }
    canTouch = true;
    PlayerController::canMove = true;
}

engine::Task CameraMovement::WaitTouch() {
    co_await engine::WaitForSeconds{mouseHoldTime};
    // Cleared before the outcome is known: from here on an orbit needs only kOrbitStartPixels to
    // start, unless canTouch turns false below.
    holdPending = false;
    if (!engine::Input::GetMouseButton(0)) {
        co_return;
    }
    const PlayerController* player = Player();
    // A pointer 12 pixels from the press is still within the 20 pixel slop, so the press becomes a
    // painting one and canTouch stops the camera gestures. At 25 pixels it counts as a camera
    // drag.
    const bool moved = glm::distance(Pointer(), engine::Vec2{touchBegin.x, touchBegin.y}) > kHoldSlopPixels;
    if (moved || (player != nullptr && player->hasRebuild)) {
        canTouch = true;
        PlayerController::canMove = true;
        co_return;
    }
    canTouch = false;
    PlayerController::canMove = false;
    engine::Vibration::Vibrate(static_cast<int>(vibrateDuration));
}

// --- touch gestures ---

void CameraMovement::GetTouch() {
    const engine::Camera* camera = MainCamera();
    if (camera == nullptr) {
        return;
    }
    // Runs once per two-finger gesture to record where it began. ResetTouch or a one-finger drag
    // arms it again. The second finger's id and world point are kept together, since PanCamera
    // follows that finger.
    if (engine::Input::TouchCount() == 2 && firstDoubleTouch) {
        const engine::Touch& first = engine::Input::GetTouch(0);
        const engine::Touch& second = engine::Input::GetTouch(1);
        firstFingerID = first.fingerId;
        previousFirstTouch = camera->ScreenToViewportPoint({first.position, kTouchDepth});
        previousSecondTouch = camera->ScreenToViewportPoint({second.position, kTouchDepth});
        firstDoubleTouch = false;
        currentFingerId = second.fingerId;
        dragCameraFirstTouch = camera->ScreenToWorldPoint({second.position, kTouchDepth});
        originalDistance = glm::distance(previousFirstTouch, previousSecondTouch);
    }
    if (canTouch) {
        HandleTouch();
    }
}

void CameraMovement::HandleTouch() {
    const int touches = engine::Input::TouchCount();
    if (touches == 2) {
        HandleTwoTouches();
        return;
    }
    // isDoubleTouch stays set until ResetTouch, so the finger left over from a pinch or pan does
    // not start turning the model.
    if (!engine::Input::GetMouseButton(0) || touches > 1 || isDoubleTouch) {
        return;
    }
    const engine::Vec2 pointer = Pointer();
    if (glm::distance(pointer, engine::Vec2{previousPos.x, previousPos.y}) <= 1.0f) {
        return;
    }
    firstDoubleTouch = true;
    canCheckZoom = true;
    engine::Node* pivot = target.Get();
    engine::Node* root = originalTarget.Get();
    // Only a finger orbits here. A left mouse press without touches passes through unused, and the
    // mouse turns the model through HandleMouseOrbit. While the drag has not started, previousPos
    // stays at the press, so the first turn covers the whole way from there.
    if (touches >= 1 && OrbitDragStarted(engine::Input::GetTouch(0)) && pivot != nullptr && root != nullptr) {
        RotateByDrag(*pivot, *root, engine::Input::GetMouseButton(0));
    }
}

bool CameraMovement::OrbitDragStarted(const engine::Touch& touch) {
    // While the hold test may still make this a painting press, the drag has to leave the
    // hold's slop first: a press within it paints, and the cubes must not turn under it.
    const float start = holdPending ? kHoldSlopPixels : kOrbitStartPixels;
    if (glm::distance(touch.position, engine::Vec2{touchBegin.x, touchBegin.y}) > start) {
        orbitDrag = true;
    }
    // orbitDrag latches: once the drag has gone far enough, moving back close to the starting
    // point still turns the model.
    return orbitDrag || glm::length(touch.deltaPosition) > kOrbitStartPixels;
}

void CameraMovement::HandleTwoTouches() {
    const TutorialStep step = Step();
    if (step == TutorialStep::Rotate) {
        return;
    }
    isDoubleTouch = true;
    const engine::Camera* camera = MainCamera();
    const engine::Touch& t0 = engine::Input::GetTouch(0);
    const engine::Touch& t1 = engine::Input::GetTouch(1);
    const engine::Vec3 v0 = camera->ScreenToViewportPoint({t0.position, kTouchDepth});
    const engine::Vec3 v1 = camera->ScreenToViewportPoint({t1.position, kTouchDepth});
    float moved0 = 0;
    float moved1 = 0;
    // The touch list may change order, so each finger is matched by id. Comparing a finger with
    // the other one's last position would look like a large movement.
    if (t0.fingerId == firstFingerID) {
        moved0 = glm::distance(v0, previousFirstTouch);
        moved1 = glm::distance(v1, previousSecondTouch);
        previousFirstTouch = v0;
        previousSecondTouch = v1;
    } else {
        moved0 = glm::distance(v0, previousSecondTouch);
        moved1 = glm::distance(v1, previousFirstTouch);
        previousSecondTouch = v0;
        previousFirstTouch = v1;
    }
    // Once CheckZoom finds a pinch it is not asked again, and the gesture stays a zoom. Until then
    // isZoom is decided anew each frame.
    if (canCheckZoom && step != TutorialStep::MoveCam) {
        isZoom = CheckZoom();
        if (isZoom) {
            canCheckZoom = false;
        }
    }
    // Two moving fingers pan unless a pinch was found. One finger moving while the other rests
    // counts as a zoom, except in the MoveCam step, where it pans.
    if (moved0 > deltaTouchDistance && moved1 > deltaTouchDistance) {
        HandleMultiTouch();
    } else if (moved0 > deltaTouchDistance || moved1 > deltaTouchDistance || isZoom) {
        if (step != TutorialStep::MoveCam) {
            isZoom = true;
        }
        HandleMultiTouch();
    }
    // Stored last, because CheckZoom compares the new spread with this value. It therefore
    // measures the change since the previous frame, not since the gesture began.
    originalDistance = glm::distance(v0, v1);
}

bool CameraMovement::CheckZoom() {
    const engine::Camera* camera = MainCamera();
    const float d =
        glm::distance(camera->ScreenToViewportPoint({engine::Input::GetTouch(0).position, kTouchDepth}),
                      camera->ScreenToViewportPoint({engine::Input::GetTouch(1).position, kTouchDepth}));
    if (std::abs(d - originalDistance) > deltaMultiTouchDistance) {
        return true;
    }
    originalDistance = d;
    return false;
}

void CameraMovement::HandleMultiTouch() {
    if (!isZoom) {
        PanCamera();
        return;
    }
    const engine::Touch& t0 = engine::Input::GetTouch(0);
    const engine::Touch& t1 = engine::Input::GetTouch(1);
    const float current = glm::distance(t0.position, t1.position);
    const float previous = glm::distance(t0.position - t0.deltaPosition, t1.position - t1.deltaPosition);
    // A spread growing from 300 to 340 pixels gives 40 * 0.01 = 0.4. With a speedZoom of 2 the
    // orthographic size then falls by 0.8.
    ZoomCamera((current - previous) * kPinchPerPixel);
}

void CameraMovement::ZoomCamera(float increment) {
    engine::Camera* camera = MainCamera();
    if (!Allowed(Step(), TutorialStep::Zoom) || !target || camera == nullptr) {
        return;
    }
    // A smaller orthographic size shows the model larger, hence the minus sign. minZoom must not
    // exceed maxZoom, as std::clamp requires. isZooming is set even when the size is already at
    // its limit.
    camera->orthographicSize = std::clamp(camera->orthographicSize - speedZoom * increment, minZoom, maxZoom);
    isZooming = true;
}

void CameraMovement::RotateByDrag(engine::Node& objectRotate, engine::Node& destination, bool held) {
    if (!Allowed(Step(), TutorialStep::Rotate)) {
        return;
    }
    UpdateXSign(objectRotate, destination);
    const engine::Vec2 pointer = Pointer();
    if (held) {
        const float dt = engine::Time::DeltaTime();
        // Only the movement since previousPos counts. At 1/60 s per frame with an xSpeed of 60, a
        // move of 10 pixels turns the yaw by 10 degrees. Moving the pointer up lowers the pitch.
        x += static_cast<double>(dt * xSpeed * xsign * (pointer.x - previousPos.x));
        y -= static_cast<double>((pointer.y - previousPos.y) * ySpeed * dt);
        y = std::clamp(y, -90.0, 90.0);
        Place();
        isRotating = true;
    }
    previousPos = Flat(pointer);
}

void CameraMovement::PanCamera() {
    if (!Allowed(Step(), TutorialStep::MoveCam)) {
        return;
    }
    const engine::Camera* camera = MainCamera();
    for (int i = 0; i < engine::Input::TouchCount(); ++i) {
        const engine::Touch& touch = engine::Input::GetTouch(i);
        if (touch.fingerId != currentFingerId) {
            continue;
        }
        // The world point under the panning finger at the gesture's start stays under it.
        const engine::Vec3 w = camera->ScreenToWorldPoint({touch.position, kTouchDepth});
        // The node moves and the pivot stays, so the pan survives orbiting and is undone by
        // zeroing the local position. The world point is worked out anew each frame because the
        // camera has moved since the last one.
        node().SetPosition(node().Position() + dragCameraFirstTouch - w);
        isPaning = true;
        return;
    }
}

void CameraMovement::PanCameraWithMouse() {
    const engine::Vec2 pointer = Pointer();
    // The first frame of a drag has no earlier pointer and so moves nothing. The pointer is stored
    // before the tutorial check, so movement made while panning is not allowed does not build up
    // into a jump.
    const engine::Vec2 from = mousePanPointer.value_or(pointer);
    mousePanPointer = pointer;
    const engine::Camera* camera = MainCamera();
    if (!Allowed(Step(), TutorialStep::MoveCam) || camera == nullptr) {
        return;
    }
    // The world point that was under the pointer stays under it.
    const engine::Vec3 before = camera->ScreenToWorldPoint({from, kTouchDepth});
    const engine::Vec3 now = camera->ScreenToWorldPoint({pointer, kTouchDepth});
    node().SetPosition(node().Position() + before - now);
    isPaning = true;
}

// --- gesture end ---

bool CameraMovement::CheckResetTouch() const {
    // A mouse drag with the middle or right button is a gesture still running.
    if (engine::Input::GetMouseButton(2) || mouseOrbit) {
        return false;
    }
    const int touches = engine::Input::TouchCount();
    // Turning lasts until no finger is left, while panning and zooming need two fingers. A wheel
    // zoom has no touches, so it counts as finished on the next check.
    return (isRotating && touches == 0) || (isPaning && touches < 2) || (isZooming && touches < 2);
}

void CameraMovement::ResetTouch() {
    checkTouchPhase = false;
    orbitDrag = false;
    isZoom = false;
    firstDoubleTouch = true;
    canCheckZoom = true;
    isDoubleTouch = false;
    canTouch = true;
    // The step is read once, before any event is raised. If a listener moves the tutorial on, the
    // later checks still compare with the old step, so one gesture cannot complete two steps.
    const TutorialStep step = Step();
    if (isZooming) {
        if (step == TutorialStep::Zoom) {
            CompleteZoomTutorial.Raise();
        }
        isZooming = false;
    }
    if (isRotating) {
        if (step == TutorialStep::Rotate) {
            CompleteRotateTutorial.Raise();
        }
        isRotating = false;
    }
    if (isPaning) {
        if (step == TutorialStep::MoveCam) {
            CompleteMoveCamTutorial.Raise();
        }
        isPaning = false;
    }
}

// --- double tap ---

void CameraMovement::HandleDoubleTap() {
    if (Step() != TutorialStep::Done) {
        return;
    }
    const auto now = static_cast<float>(engine::Time::Now());
    // Taps are counted on release. With a limit of 0.3 s, a release at 5.0 sets NewTime to 5.3; a
    // second at 5.2 switches the zoom, while one at 5.4 clears the count and becomes a new first
    // tap.
    if (now > NewTime) {
        tapCount = 0;
    }
    const int touches = engine::Input::TouchCount();
    const bool released = engine::Input::GetMouseButtonUp(0) ||
                          (touches >= 1 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Ended);
    if (!released || touches > 1 || isPointerOverUIObject()) {
        return;
    }
    ++tapCount;
    if (tapCount == 1) {
        NewTime = now + MaxDubbleTapTime;
        return;
    }
    engine::Camera* camera = MainCamera();
    if (tapCount != 2 || now > NewTime || camera == nullptr || GameManager::Instance == nullptr) {
        return;
    }
    if (!hasZoomIn) {
        // Half a unit under the threshold puts the size on the zoomed-in side, so
        // CheckCameraZoomSize agrees with the flags ZoomInCamera sets and raises nothing further.
        camera->orthographicSize = GameManager::Instance->sizeShowNumberFace - 0.5f;
        ZoomInCamera();
    } else if (!hasZoomOut) {
        camera->orthographicSize = GameManager::Instance->orignalOrthographicSize;
        ZoomOutCamera();
    }
    // A model panned out of the view comes back: the pan is undone.
    node().SetLocalPosition(engine::Vec3{0.0f});
    tapCount = 0;
}

// --- desktop additions ---

void CameraMovement::HandleMouseOrbit() {
    if (engine::Input::GetMouseButtonDown(1) && engine::Input::TouchCount() == 0 &&
        !PlayerController::activeBlock && !isPointerOverUIObject()) {
        mouseOrbit = true;
        // Starting from the current pointer keeps the first step from including movement made
        // before the button went down. The interface is tested only at the press, so the drag may
        // pass over it later.
        previousPos = Flat(Pointer());
    }
    if (!mouseOrbit) {
        return;
    }
    if (!engine::Input::GetMouseButton(1)) {
        // The reset check runs earlier in Update and holds off while mouseOrbit is set, so
        // ResetTouch ends this turn on the following frame.
        mouseOrbit = false;
        return;
    }
    engine::Node* pivot = target.Get();
    engine::Node* root = originalTarget.Get();
    if (pivot != nullptr && root != nullptr) {
        RotateByDrag(*pivot, *root, true);
    }
}

void CameraMovement::HandleWheelZoom() {
    const float notches = engine::Input::MouseScrollDelta().y;
    if (notches == 0.0f || PlayerController::activeBlock || isPointerOverUIObject()) {
        return;
    }
    // A positive scroll brings the model nearer: each notch lowers the size by speedZoom *
    // wheelZoomStep, within the zoom limits.
    ZoomCamera(notches * wheelZoomStep);
}

}  // namespace Kelvane
