#pragma once
// How a model's thumbnail is shot: one set-up for the player's progress pictures (the game's
// thumbnail camera, TakeScreenShot) and for the pictures the build makes of the bundled models
// (cubepaint-modelshot), so a shipped picture and a progress picture of the same model frame
// it alike.
//
// Models are normalised to stand on the origin within x, z in -0.5..0.5 and y in 0..1, and
// the painting controller places every model root at the world origin. The camera looks at
// the root's position raised by half the root's local height, from the front-left and above
// (a three-quarter view like the main camera's start view), orthographic, so the model fills
// most of the square without touching its edges.
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Texture.h"
#include "engine/render/Camera.h"

namespace Kelvane {

class ThumbnailCamera {
public:
    // Side of a thumbnail in pixels.
    static constexpr int kResolution = 400;
    // The camera's position relative to a model root at the origin.
    static constexpr engine::Vec3 kModelOffset{-1.5f, 1.9f, -2.1f};
    // Half the height of the square view, in world units.
    static constexpr float kOrthographicSize = 0.75f;
    // A light, slightly cool grey, the ground of every catalogue card.
    static constexpr engine::Color kBackground{0.93f, 0.95f, 0.98f, 1.0f};
    // What the camera looks at while no model is open.
    static constexpr engine::Vec3 kNoModelTarget{0.0f, 0.5f, 0.0f};

    // Makes `node` the thumbnail camera: placed at kModelOffset looking at kNoModelTarget,
    // orthographic with the size, clear colour and clip planes above. The camera component
    // is disabled, so frames never draw it; it draws only through Shoot.
    static engine::Camera* Add(engine::Node& node);
    // The point a thumbnail of `model` looks at: the root raised by half its local scale y.
    static engine::Vec3 LookTarget(const engine::Node& model);
    // Moves the camera to the model's position + `offset` and turns it to LookTarget; with
    // no model the camera stays where it is and turns to kNoModelTarget.
    static void Aim(engine::Camera& camera, const engine::Node* model, const engine::Vec3& offset);
    // Renders the camera once into a `size`-square target with a 24-bit depth buffer and
    // reads it back into an RGB texture; the target is released again and the camera's
    // targetTexture left empty. nullptr when there is no renderer or nothing could be read.
    static engine::TexturePtr Shoot(engine::Camera& camera, int size);
};

}  // namespace Kelvane
