#pragma once
// A camera on a node: it looks along the node's forward axis (+z), with the node's up as
// up, from the node's world position (scale is ignored). Screen points are pixels with
// the origin at the bottom-left of the camera's target; viewport points run 0..1 over it.
// The z of a screen or viewport point is the distance in front of the camera, measured
// along its forward axis.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

inline constexpr const char* kMainCameraTag = "MainCamera";

class Camera final : public ComponentT<Camera> {
public:
    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;
    Camera& operator=(const Camera&) = delete;

    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1.0f};
    // Cameras drawing to the same target draw in increasing depth order.
    float depth = 0.0f;
    // Draw into this instead of the screen; nullptr draws on the screen.
    RenderTexturePtr targetTexture;

    // The first enabled camera (in enabling order) whose node is tagged kMainCameraTag;
    // nullptr when there is none.
    static Camera* Main();
    // Every enabled camera on an active node, in enabling order.
    static const std::vector<Camera*>& AllCameras();

    // Size of what the camera draws on: its target texture, else the screen.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // World to camera space (left-handed, camera looks along +z).
    Mat4 WorldToCameraMatrix() const;
    // Camera space to OpenGL clip space.
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    Ray ScreenPointToRay(const Vec3& screenPoint) const;
    Ray ViewportPointToRay(const Vec3& viewportPoint) const;
    Vec3 ScreenToWorldPoint(const Vec3& screenPoint) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewportPoint) const;
    Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;
    Vec3 WorldToViewportPoint(const Vec3& worldPoint) const;
    Vec3 ScreenToViewportPoint(const Vec3& screenPoint) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewportPoint) const;

    // Draws the scene through this camera once, now, into its target (or the screen).
    // False when there is no renderer or the target cannot be drawn to.
    bool Render();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Half the view's width and height at distance 1 (perspective) or at any distance
    // (orthographic).
    Vec2 HalfExtent() const;
};

}  // namespace engine
