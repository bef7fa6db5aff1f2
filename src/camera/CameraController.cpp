/*
 * Holds a node at a fixed offset from a player node and shakes it on request. Start must run
 * before FixPosition, since it records the offset that FixPosition adds to the player's position;
 * with no player at that moment the offset stays zero. The shake runs as a coroutine, one random
 * displacement per frame.
 */
#include "camera/CameraController.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Kelvane {

void CameraController::Start() {
    if (const engine::Node* player = playerTransform.Get()) {
        offset = node().Position() - player->Position();
    }
}

void CameraController::RemapReferences(const engine::CloneMap& map) {
    playerTransform = map.Map(playerTransform);
}

void CameraController::FixPosition() {
    if (const engine::Node* player = playerTransform.Get()) {
        node().SetPosition(player->Position() + offset);
    }
}

void CameraController::ShakeCamera() {
    StartCoroutine(CR_Shake());
}

engine::Task CameraController::CR_Shake() {
    originalPos = node().Position();
    float remaining = shakeDuration;
    while (remaining > 0.0f) {
        node().SetPosition(originalPos + InsideUnitSphere() * shakeAmount);
        remaining -= engine::Time::DeltaTime() * decreaseFactor;
        co_await engine::NextFrame{};
    }
    node().SetPosition(originalPos);
}

engine::Vec3 CameraController::InsideUnitSphere() {
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    // Points are drawn in a cube and dropped when outside the unit sphere, which spreads them
    // evenly through the sphere. About half the draws pass, so the loop ends quickly.
    for (;;) {
        const engine::Vec3 p{coordinate(random), coordinate(random), coordinate(random)};
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

}  // namespace Kelvane
