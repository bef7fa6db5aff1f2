#pragma once
// Orbits its node around a point: one finger (or the left mouse button) drags the view
// round, two fingers pinch to come nearer or go further, and the wheel zooms as well.
// A press that starts on the interface (the button) leaves the view alone until released.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace demo {

class DemoOrbit final : public engine::ComponentT<DemoOrbit> {
public:
    engine::Vec3 target{0.0f, 0.5f, 0.0f};
    float distance = 10.0f;
    float yaw = 35.0f;    // degrees about the world y axis
    float pitch = 30.0f;  // degrees, kept in -85..85
    float degreesPerPixel = 0.3f;
    float minDistance = 3.0f;
    float maxDistance = 15.0f;

    void Start() override { Place(); }
    void Update() override;
    void Place();

private:
    void Drag(engine::Vec2 pixels);
    void Zoom(float factor);

    bool pressOnInterface_ = false;
};

}  // namespace demo
