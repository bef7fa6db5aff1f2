#pragma once
// The colliders CameraMovement::MoveCamera casts against besides the model's cubes, made
// inactive (they take part only while a turn is computed):
//   "Plane"    the camera node's first child: a thin box across the line of sight at the
//              camera, large enough that a ray from anywhere in the model towards the camera
//              meets it; the centring casts take their point on it
//   facings    a root node "Facings" with six thin boxes tagged "Face" enclosing the space the
//              models stand in (a box of `halfSize` around `centre`); a tilted line of sight
//              that reaches one is free, and the box's side says where it leaves the model
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace Kelvane {

struct TurningColliders {
    static constexpr float kPlaneSide = 40.0f;
    static constexpr float kThickness = 0.01f;

    // Adds the plane as `camera`'s first child; returns it.
    static engine::Node* AddPlane(engine::Node& camera);
    // Adds the facings; returns their node.
    static engine::Node* AddFacings(engine::Scene& scene, engine::Vec3 centre, float halfSize);
};

}  // namespace Kelvane
