/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen.
 * OnEnable adds a camera to the list, while OnDisable, OnDestroy and the destructor take it out,
 * so no pointer to a destroyed camera stays behind. Screen conversions go through viewport points,
 * which HalfExtent and the node's position and rotation link to the world. Drawing itself is left
 * to the current Renderer.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Never destroyed: a scene torn down during the process's exit (a runtime kept in a static)
// still unregisters its cameras here, whichever static goes first.
std::vector<Camera*>& Registry() {
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}

void Unregister(Camera* camera) {
    std::erase(Registry(), camera);
}

}  // namespace

Camera* Camera::Main() {
    for (Camera* camera : Registry()) {
        if (camera->node().CompareTag(kMainCameraTag)) {
            return camera;
        }
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::AllCameras() {
    return Registry();
}

Camera::~Camera() {
    Unregister(this);
}

void Camera::OnEnable() {
    // Removing first keeps a camera listed once when OnEnable is repeated; it then moves to the
    // end of the order.
    Unregister(this);
    Registry().push_back(this);
}

void Camera::OnDisable() {
    Unregister(this);
}

void Camera::OnDestroy() {
    Unregister(this);
}

int Camera::PixelWidth() const {
    // The minimum of 1 keeps Aspect from dividing by zero while the screen has no size.
    return targetTexture ? targetTexture->Width() : std::max(Screen::Width(), 1);
}

int Camera::PixelHeight() const {
    return targetTexture ? targetTexture->Height() : std::max(Screen::Height(), 1);
}

float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Vec2 Camera::HalfExtent() const {
    // A 60 degree field of view gives tan(30 degrees), about 0.577; on a 540x960 target the half
    // width is then about 0.325.
    const float halfHeight = orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView) * 0.5f);
    return {halfHeight * Aspect(), halfHeight};
}

Mat4 Camera::WorldToCameraMatrix() const {
    const Mat4 cameraToWorld =
        glm::translate(Mat4(1.0f), node().Position()) * glm::mat4_cast(node().Rotation());
    return glm::inverse(cameraToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        const Vec2 half = HalfExtent();
        return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

// Undoes WorldToViewportPoint. With a 90 degree view on a square target, (0.75, 0.5, 10) becomes
// 0.5 and 0 in the -1..1 range, then the local point (5, 0, 10), which is rotated and moved into
// the world.
Vec3 Camera::ViewportToWorldPoint(const Vec3& viewportPoint) const {
    const Vec2 ndc = Vec2(viewportPoint) * 2.0f - 1.0f;
    const float distance = viewportPoint.z;
    Vec2 planar = ndc * HalfExtent();
    if (!orthographic) {
        planar *= distance;
    }
    const Vec3 local{planar, distance};
    return node().Position() + node().Rotation() * local;
}

// A point behind the camera comes back with a negative z, and in perspective the division by that
// z mirrors its x and y, so callers should look at z before using them.
Vec3 Camera::WorldToViewportPoint(const Vec3& worldPoint) const {
    const Vec3 local = glm::inverse(node().Rotation()) * (worldPoint - node().Position());
    Vec2 planar = Vec2(local) / HalfExtent();
    if (!orthographic) {
        // A point in the camera's plane has no projection; keep it finite.
        const float distance = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
        planar /= distance;
    }
    return {(planar + 1.0f) * 0.5f, local.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screenPoint) const {
    return {screenPoint.x / static_cast<float>(PixelWidth()),
            screenPoint.y / static_cast<float>(PixelHeight()), screenPoint.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewportPoint) const {
    return {viewportPoint.x * static_cast<float>(PixelWidth()),
            viewportPoint.y * static_cast<float>(PixelHeight()), viewportPoint.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screenPoint) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screenPoint));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& worldPoint) const {
    return ViewportToScreenPoint(WorldToViewportPoint(worldPoint));
}

// The z of the input is ignored: the ray starts on the near plane. In perspective its direction
// runs from the node's position through that start, so nearClipPlane must not be 0, or there is no
// length to normalise.
Ray Camera::ViewportPointToRay(const Vec3& viewportPoint) const {
    Ray ray;
    ray.origin = ViewportToWorldPoint({viewportPoint.x, viewportPoint.y, nearClipPlane});
    ray.direction = orthographic ? node().Forward() : glm::normalize(ray.origin - node().Position());
    return ray;
}

Ray Camera::ScreenPointToRay(const Vec3& screenPoint) const {
    return ViewportPointToRay(ScreenToViewportPoint(screenPoint));
}

bool Camera::Render() {
    Renderer* renderer = Renderer::Current();
    if (renderer == nullptr) {
        Log::Error("Camera::Render: no renderer");
        return false;
    }
    return renderer->Render(*this);
}

}  // namespace engine
