/*
 * Looks up a hit's node through its collider, whose full type is needed here.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

namespace engine {

Node* RaycastHit::node() const {
    return collider != nullptr ? collider->GetNode() : nullptr;
}

}  // namespace engine
