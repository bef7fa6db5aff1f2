/*
 * Turns finger, mouse and wheel input into changes of yaw, pitch and distance, then rebuilds the
 * node's rotation and position from those values. Drag and Zoom only change and clamp the numbers;
 * Place is what moves the node, so Update calls it last.
 */
#include "DemoOrbit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "engine/ui/EventSystem.h"

namespace demo {

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;

void DemoOrbit::Update() {
    if (Input::GetMouseButtonDown(0)) {
        pressOnInterface_ = engine::EventSystem::IsPointerOverUI();
    }
    if (pressOnInterface_) {
        pressOnInterface_ = Input::GetMouseButton(0);
        return;
    }
    const int touches = Input::TouchCount();
    if (touches == 1 && Input::GetTouch(0).phase == TouchPhase::Moved) {
        Drag(Input::GetTouch(0).deltaPosition);
    } else if (touches == 0 && Input::GetMouseButton(0)) {
        Drag(Input::MouseAxis());
    } else if (touches == 2) {
        const engine::Touch& a = Input::GetTouch(0);
        const engine::Touch& b = Input::GetTouch(1);
        const float now = glm::length(a.position - b.position);
        // Taking each finger's delta away gives the earlier spread. A spread that grows from 100
        // to 125 pixels yields 100 / 125 = 0.8, so a distance of 10 becomes 8.
        const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        if (now > 1.0f && before > 1.0f) {
            Zoom(before / now);  // spreading the fingers comes nearer
        }
    }
    if (const float wheel = Input::MouseScrollDelta().y; wheel != 0.0f) {
        Zoom(std::pow(0.9f, wheel));
    }
    Place();
}

void DemoOrbit::Drag(Vec2 pixels) {
    yaw += pixels.x * degreesPerPixel;
    pitch = std::clamp(pitch - pixels.y * degreesPerPixel, -85.0f, 85.0f);
}

void DemoOrbit::Zoom(float factor) {
    distance = std::clamp(distance * factor, minDistance, maxDistance);
}

void DemoOrbit::Place() {
    const engine::Quat rotation = engine::EulerToQuat(Vec3{pitch, yaw, 0.0f});
    node().SetRotation(rotation);
    // Stepping back along the rotated z axis keeps the target straight ahead at any yaw and pitch.
    node().SetPosition(target + rotation * Vec3{0.0f, 0.0f, -distance});
}

}  // namespace demo
