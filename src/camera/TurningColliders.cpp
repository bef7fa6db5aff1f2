/*
 * Builds the colliders that CameraMovement's rays meet while it turns to a cube; both sets start
 * inactive.
 */
#include "camera/TurningColliders.h"

#include "engine/physics/BoxCollider.h"

namespace Kelvane {

engine::Node* TurningColliders::AddPlane(engine::Node& camera) {
    engine::Node* plane = camera.CreateChild("Plane");
    // CentringPlane looks only at child 0, so behind another child the plane would not be found.
    plane->SetSiblingIndex(0);
    plane->AddComponent<engine::BoxCollider>(engine::Vec3(0.0f),
                                             engine::Vec3(kPlaneSide, kPlaneSide, kThickness));
    plane->SetActive(false);
    return plane;
}

engine::Node* TurningColliders::AddFacings(engine::Scene& scene, engine::Vec3 centre, float halfSize) {
    engine::Node* facings = scene.CreateNode("Facings");
    facings->SetPosition(centre);
    // Half of this reaches the outer surface of the adjoining walls, halfSize + kThickness / 2, so
    // the edges leave no gap for a ray.
    const float side = 2.0f * halfSize + kThickness;
    const engine::Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const engine::Vec3& axis : axes) {
        for (const float sign : {1.0f, -1.0f}) {
            engine::Node* face = facings->CreateChild("Face");
            face->SetTag("Face");
            face->SetLocalPosition(axis * (sign * halfSize));
            // Thin only along its own axis: for y this gives (side, kThickness, side).
            const engine::Vec3 size = engine::Vec3(side) - axis * (side - kThickness);
            face->AddComponent<engine::BoxCollider>(engine::Vec3(0.0f), size);
        }
    }
    facings->SetActive(false);
    return facings;
}

}  // namespace Kelvane
