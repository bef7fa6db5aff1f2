/*
 * Sets up, aims and fires an orthographic camera that draws only on request. Add builds the
 * disabled camera, Aim places it relative to a model, and Shoot renders one square picture off
 * screen and copies it into a texture. Nothing is stored between calls except in the camera
 * itself.
 */
#include "catalogue/ThumbnailCamera.h"

#include <memory>

#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace Kelvane {

namespace {

constexpr float kNearClip = 0.01f;
constexpr float kFarClip = 100.0f;
constexpr int kDepthBits = 24;

}  // namespace

engine::Camera* ThumbnailCamera::Add(engine::Node& node) {
    node.SetPosition(kModelOffset);
    node.LookAt(kNoModelTarget);
    auto* camera = node.AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = kOrthographicSize;
    camera->nearClipPlane = kNearClip;
    camera->farClipPlane = kFarClip;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = kBackground;
    camera->SetEnabled(false);
    return camera;
}

engine::Vec3 ThumbnailCamera::LookTarget(const engine::Node& model) {
    // A root at y 0 with local scale 1 gives a target at y 0.5, the same point as kNoModelTarget.
    return model.Position() + engine::Vec3(0.0f, model.LocalScale().y * 0.5f, 0.0f);
}

void ThumbnailCamera::Aim(engine::Camera& camera, const engine::Node* model, const engine::Vec3& offset) {
    engine::Node& eye = camera.node();
    if (model != nullptr) {
        eye.SetPosition(model->Position() + offset);
        eye.LookAt(LookTarget(*model));
    } else {
        eye.LookAt(kNoModelTarget);
    }
}

engine::TexturePtr ThumbnailCamera::Shoot(engine::Camera& camera, int size) {
    if (engine::Renderer::Current() == nullptr || size <= 0) {
        return nullptr;
    }
    const auto target = engine::RenderTexture::Create(size, size, kDepthBits);
    camera.targetTexture = target;
    engine::TexturePtr picture;
    if (camera.Render()) {
        picture = std::make_shared<engine::Texture>(size, size, engine::TextureFormat::RGB8);
        if (target->ReadPixels(*picture)) {
            picture->MarkChanged();
        } else {
            // Drops the texture when the read-back fails, so the caller gets null and not a
            // picture without valid pixels.
            picture.reset();
        }
    }
    // Reached after success and failure alike; the camera must let go of the target before it is
    // released.
    camera.targetTexture = nullptr;
    target->Release();
    return picture;
}

}  // namespace Kelvane
