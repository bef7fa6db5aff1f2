#include "engine/physics/Collider.h"

#include "engine/core/Node.h"
#include "engine/physics/PhysicsScene.h"

namespace engine {

Collider::Collider(const Collider& other) : Component(other) {}

Collider::~Collider() {
    // Normally OnDisable has left the scene already; this covers a collider destroyed
    // without its hooks (a scene torn down abruptly).
    if (registeredIn_ != nullptr) {
        registeredIn_->Unregister(*this);
    }
}

void Collider::OnEnable() {
    GetNode()->AddTransformListener();
    PhysicsScene::For(*GetScene()).Register(*this);
}

void Collider::OnDisable() {
    GetNode()->RemoveTransformListener();
    if (registeredIn_ != nullptr) {
        registeredIn_->Unregister(*this);
    }
}

void Collider::OnTransformChanged() {
    if (registeredIn_ == nullptr) {
        return;
    }
    if (registeredIn_->GetScene() != GetScene()) {
        // Re-parented into another scene: follow the node.
        registeredIn_->Unregister(*this);
        PhysicsScene::For(*GetScene()).Register(*this);
        return;
    }
    registeredIn_->Changed(*this);
}

void Collider::MarkShapeChanged() {
    if (registeredIn_ != nullptr) {
        registeredIn_->Changed(*this);
    }
}

}  // namespace engine
