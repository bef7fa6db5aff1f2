#include "engine/physics/PhysicsScene.h"

#include <cassert>
#include <memory>
#include <unordered_map>

#include "engine/physics/Collider.h"

namespace engine {
namespace {

std::unordered_map<const Scene*, std::unique_ptr<PhysicsScene>>& Registry() {
    static std::unordered_map<const Scene*, std::unique_ptr<PhysicsScene>> registry;
    return registry;
}

}  // namespace

PhysicsScene& PhysicsScene::For(const Scene& scene) {
    auto& slot = Registry()[&scene];
    if (!slot) {
        slot = std::make_unique<PhysicsScene>(scene);
    }
    return *slot;
}

PhysicsScene* PhysicsScene::Find(const Scene& scene) {
    auto& registry = Registry();
    auto it = registry.find(&scene);
    return it == registry.end() ? nullptr : it->second.get();
}

void PhysicsScene::Register(Collider& collider) {
    assert(collider.registeredIn_ == nullptr);
    collider.registeredIn_ = this;
    collider.slot_ = colliders_.size();
    colliders_.push_back(&collider);
    dirty_ = true;
}

void PhysicsScene::Unregister(Collider& collider) {
    assert(collider.registeredIn_ == this && colliders_[collider.slot_] == &collider);
    Collider* last = colliders_.back();
    colliders_[collider.slot_] = last;
    last->slot_ = collider.slot_;
    colliders_.pop_back();
    collider.registeredIn_ = nullptr;
    dirty_ = true;
    if (colliders_.empty()) {
        // Frees the world with the last collider, so scenes that are gone leave nothing.
        Registry().erase(scene_);
    }
}

const PhysicsWorld& PhysicsScene::World() {
    if (dirty_) {
        world_.Clear();
        built_ = colliders_;
        for (std::size_t i = 0; i < built_.size(); ++i) {
            built_[i]->AddTo(world_, i);
        }
        world_.Commit();
        dirty_ = false;
        ++buildCount_;
    }
    return world_;
}

}  // namespace engine
