#include "camera/CameraMovement.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/GameManager.h"
#include "painting/CubeController.h"
#include "painting/PlayerController.h"

namespace Kelvane {

namespace {

constexpr float kRayLength = 100.0f;
constexpr float kHoldRadius = 20.0f;

PlayerController* Player() {
    return GameManager::Instance ? GameManager::Instance->playerController.Get() : nullptr;
}

float OrthographicSize() {
    const engine::Camera* camera = engine::Camera::Main();
    return camera != nullptr ? camera->orthographicSize : 0.0f;
}

void SetOrthographicSize(float size) {
    if (engine::Camera* camera = engine::Camera::Main()) {
        camera->orthographicSize = size;
    }
}

float FarSize() {
    return GameManager::Instance ? GameManager::Instance->orignalOrthographicSize : 2.1f;
}

}  // namespace

void CameraMovement::RemapReferences(const engine::CloneMap& map) {
    target = map.Map(target);
    originalTarget = map.Map(originalTarget);
    tempObject = map.Map(tempObject);
}

void CameraMovement::Start() {
    if (GameManager::Instance != nullptr) {
        mouseHoldTime = GameManager::Instance->mouseHoldTime;
    }
}

void CameraMovement::Initial() {
    if (const GameManager* manager = GameManager::Instance) {
        minZoom = manager->minZoom;
        maxZoom = manager->maxZoom;
    }
    FirstSetMovement();
}

void CameraMovement::FirstSetMovement() {
    originalTarget = PlayerController::currentModel;
    engine::Node& camera = *GetNode();
    if (tempObject.Get() == nullptr) {
        tempObject = camera.GetScene()->CreateNode("temp");
    } else {
        camera.SetParent(nullptr);
    }
    engine::Node* pivot = tempObject.Get();
    pivot->SetPosition(engine::Vec3(0.0f));
    pivot->SetRotation(engine::Quat(1, 0, 0, 0));
    target = pivot;
    x = originalRotateCam.y;
    y = originalRotateCam.x;
    Place();
    camera.SetParent(pivot, false);
    camera.SetLocalPosition(engine::Vec3(0.0f));
    camera.SetLocalRotation(engine::Quat(1, 0, 0, 0));
    SetOrthographicSize(FarSize());
}

void CameraMovement::ResetTransform() {
    ZoomOutCamera();
    x = originalRotateCam.y;
    y = originalRotateCam.x;
    Place();
    SetOrthographicSize(FarSize());
    GetNode()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    GetNode()->SetLocalPosition(engine::Vec3(0.0f));
}

void CameraMovement::Place() {
    engine::Node* pivot = target.Get();
    if (pivot == nullptr) {
        return;
    }
    const engine::Quat rotation =
        engine::EulerToQuat(engine::Vec3(static_cast<float>(y), static_cast<float>(x), 0.0f));
    const engine::Node* root = originalTarget.Get();
    const engine::Vec3 origin = root != nullptr ? root->Position() : engine::Vec3(0.0f);
    pivot->SetRotation(rotation);
    pivot->SetPosition(origin + rotation * originalPosCam);
}

void CameraMovement::CheckCameraZoomSize() {
    const float threshold = GameManager::Instance ? GameManager::Instance->sizeShowNumberFace : 1.6f;
    const float size = OrthographicSize();
    if (!hasZoomIn && size <= threshold) {
        ZoomInCamera();
    }
    if (!hasZoomOut && size > threshold) {
        ZoomOutCamera();
    }
}

void CameraMovement::ZoomInCamera() {
    ZoomIn.RaiseIfAny();
    hasZoomIn = true;
    hasZoomOut = false;
}

void CameraMovement::ZoomOutCamera() {
    ZoomOut.RaiseIfAny();
    hasZoomIn = false;
    hasZoomOut = true;
}

void CameraMovement::MoveCamera(engine::Vec3 /*face*/, engine::Node* /*cube*/) {
    engine::Log::Info("Turning the camera to a cube is not available yet; the view stays");
}

void CameraMovement::Update() {
    if (!PlayerController::isPlay) {
        return;
    }
    CheckCameraZoomSize();
    if (engine::Input::TouchCount() > 2) {
        return;
    }
    const bool pressed =
        engine::Input::GetMouseButtonDown(0) ||
        (engine::Input::TouchCount() == 1 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began);
    if (pressed && !PlayerController::activeBlock && !engine::EventSystem::IsPointerOverUI()) {
        touchBegin = engine::Input::MousePosition();
        CheckTouchObject();
    }
}

void CameraMovement::CheckTouchObject() {
    const engine::Camera* camera = engine::Camera::Main();
    const PlayerController* player = Player();
    engine::RaycastHit hit;
    if (camera != nullptr && player != nullptr &&
        engine::Physics::Raycast(camera->ScreenPointToRay(engine::Vec3(touchBegin, 0.0f)), hit, kRayLength)) {
        engine::Node* node = hit.node();
        const auto* cube = node != nullptr ? node->GetComponent<CubeController>() : nullptr;
        const auto* renderer = node != nullptr ? node->GetComponent<engine::MeshRenderer>() : nullptr;
        if (cube != nullptr && !cube->hasColored && renderer != nullptr && !renderer->Enabled() &&
            cube->colorIndex == player->currentColorIndex) {
            StartCoroutine(WaitTouch());
            return;
        }
    }
    canTouch = true;
    PlayerController::canMove = true;
}

engine::Task CameraMovement::WaitTouch() {
    co_await engine::WaitForSeconds{mouseHoldTime};
    if (!engine::Input::GetMouseButton(0)) {
        co_return;
    }
    const PlayerController* player = Player();
    const bool moved = glm::distance(engine::Input::MousePosition(), touchBegin) > kHoldRadius;
    if (moved || (player != nullptr && player->hasRebuild)) {
        canTouch = true;
        PlayerController::canMove = true;
        co_return;
    }
    canTouch = false;
    PlayerController::canMove = false;
}

}  // namespace Kelvane
