#pragma once
// Camera shake, for the scene configuration to use: FixPosition keeps the node at its start
// offset from playerTransform, ShakeCamera jitters it about where it stands and puts it back.
#include <random>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Kelvane {

class CameraController final : public engine::ComponentT<CameraController> {
public:
    engine::Handle<engine::Node> playerTransform;
    float shakeDuration = 0.1f;
    float shakeAmount = 0.2f;
    // Remaining time falls by frame time times this, so the default shake lasts 1/3 s.
    float decreaseFactor = 0.3f;
    engine::Vec3 originalPos{0.0f};  // where the running shake returns to

    void FixPosition();
    void ShakeCamera();

    void Start() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Task CR_Shake();
    engine::Vec3 InsideUnitSphere();

    engine::Vec3 offset{0.0f};  // node position minus playerTransform's, before the first frame
    std::minstd_rand random{std::random_device{}()};
};

}  // namespace Kelvane
