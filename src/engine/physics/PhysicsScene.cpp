/*
 * Keeps each scene's colliders in a bulk and an overlay world and answers queries from both.
 * Register, Unregister and Changed only update lists, switch off bulk entries and set the dirty
 * flag; the building waits for Prepare, which starts each query. A registered collider is in
 * exactly one list, and its bulkId_ or overlaySlot_ says where. The user ids given to the worlds
 * lead hits back to colliders.
 */
#include "engine/physics/PhysicsScene.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <unordered_map>

#include "engine/physics/Collider.h"

namespace engine {
namespace {

// Never destroyed: a scene torn down during the process's exit (a runtime kept in a static)
// still unregisters its colliders here, whichever static goes first.
std::unordered_map<const Scene*, std::unique_ptr<PhysicsScene>>& Registry() {
    static auto* registry = new std::unordered_map<const Scene*, std::unique_ptr<PhysicsScene>>();
    return *registry;
}

}  // namespace

// Both worlds are committed while empty because a query casts into the bulk even when nothing was
// built there: a scene of 10 colliders stays wholly in the overlay.
PhysicsScene::PhysicsScene(const Scene& scene) : scene_(&scene) {
    bulkWorld_.Commit();
    overlayWorld_.Commit();
}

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

// --- membership ---

void PhysicsScene::Register(Collider& collider) {
    assert(collider.registeredIn_ == nullptr);
    collider.registeredIn_ = this;
    AddToOverlay(collider);
}

void PhysicsScene::Unregister(Collider& collider) {
    assert(collider.registeredIn_ == this);
    // bulkId_ decides which list holds the collider, so it must be kNone whenever the collider is
    // in the overlay.
    if (collider.bulkId_ != Collider::kNone) {
        RemoveFromBulk(collider);
    } else {
        RemoveFromOverlay(collider);
    }
    collider.registeredIn_ = nullptr;
    // The erase destroys this object, so no member may be touched after it.
    if (ColliderCount() == 0) {
        // Frees the worlds with the last collider, so scenes that are gone leave nothing.
        Registry().erase(scene_);
    }
}

void PhysicsScene::Changed(Collider& collider) {
    // A bulk entry keeps its old shape, so it is switched off and the collider is built afresh in
    // the overlay. One already there only needs the overlay rebuilt.
    if (collider.bulkId_ != Collider::kNone) {
        RemoveFromBulk(collider);
        AddToOverlay(collider);
    } else {
        overlayDirty_ = true;
    }
}

void PhysicsScene::AddToOverlay(Collider& collider) {
    collider.overlaySlot_ = overlay_.size();
    overlay_.push_back(&collider);
    overlayDirty_ = true;
}

void PhysicsScene::RemoveFromOverlay(Collider& collider) {
    assert(overlay_[collider.overlaySlot_] == &collider);
    // Fills the gap with the last collider, which avoids shifting the rest. When the collider is
    // itself the last, its slot is written here first, so kNone has to be set afterwards.
    Collider* last = overlay_.back();
    overlay_[collider.overlaySlot_] = last;
    last->overlaySlot_ = collider.overlaySlot_;
    overlay_.pop_back();
    collider.overlaySlot_ = Collider::kNone;
    overlayDirty_ = true;
}

void PhysicsScene::RemoveFromBulk(Collider& collider) {
    const std::size_t id = collider.bulkId_;
    assert(bulk_[id] == &collider);
    // A collider that got no world entry has nothing to switch off.
    if (bulkEntries_[id] != kNoEntry) {
        bulkWorld_.SetEntryEnabled(bulkEntries_[id], false);
    }
    // The slot is emptied but not erased, since the other colliders' bulk ids are indices into
    // this vector.
    bulk_[id] = nullptr;
    --aliveBulk_;
    collider.bulkId_ = Collider::kNone;
}

// --- building ---

void PhysicsScene::Prepare() {
    const std::size_t switchedOff = bulk_.size() - aliveBulk_;
    // With 20,000 live bulk colliders the overlay may hold 2,500 before the 2,501st forces a full
    // build; with 100 the floor of 64 applies.
    if (overlay_.size() > std::max(kMinOverlay, aliveBulk_ / 8) ||
        switchedOff > std::max(kMinOverlay, aliveBulk_)) {
        RebuildAll();
    } else if (overlayDirty_) {
        RebuildOverlay();
    }
}

void PhysicsScene::RebuildAll() {
    std::vector<Collider*> all;
    all.reserve(ColliderCount());
    // The survivors are gathered before bulk_ is cleared, leaving out the switched-off slots.
    std::copy_if(bulk_.begin(), bulk_.end(), std::back_inserter(all),
                 [](const Collider* c) { return c != nullptr; });
    all.insert(all.end(), overlay_.begin(), overlay_.end());

    bulkWorld_.Clear();
    bulk_.clear();
    bulkEntries_.clear();
    for (Collider* c : all) {
        c->overlaySlot_ = Collider::kNone;
        // The id must equal the index that push_back is about to fill, because ColliderOf uses it
        // to index bulk_.
        c->bulkId_ = bulk_.size();
        bulkEntries_.push_back(c->AddTo(bulkWorld_, c->bulkId_));
        bulk_.push_back(c);
    }
    aliveBulk_ = bulk_.size();
    bulkWorld_.Commit();
    ++fullBuilds_;

    overlay_.clear();
    // Every collider is now in the bulk, so the overlay is emptied as well, or queries would meet
    // the same collider twice.
    overlayBuilt_.clear();
    overlayWorld_.Clear();
    overlayWorld_.Commit();
    overlayDirty_ = false;
}

void PhysicsScene::RebuildOverlay() {
    overlayWorld_.Clear();
    // The user ids index this copy, as overlay_ can be reordered by a removal after the build.
    overlayBuilt_ = overlay_;
    for (std::size_t i = 0; i < overlayBuilt_.size(); ++i) {
        overlayBuilt_[i]->AddTo(overlayWorld_, kOverlayBit | i);
    }
    overlayWorld_.Commit();
    overlayDirty_ = false;
    ++overlayBuilds_;
}

// --- queries ---

Collider* PhysicsScene::ColliderOf(std::uint64_t userId) const {
    // The top bit tells the worlds apart: overlay index 2 carries bit 63 plus 2, and clearing the
    // bit gives 2 again.
    if ((userId & kOverlayBit) != 0) {
        return overlayBuilt_[static_cast<std::size_t>(userId & ~kOverlayBit)];
    }
    return bulk_[static_cast<std::size_t>(userId)];
}

RaycastHit PhysicsScene::ToSceneHit(const PhysicsHit& h) const {
    return {h.point, h.normal, h.distance, h.textureCoord, h.triangleIndex, ColliderOf(h.userId)};
}

bool PhysicsScene::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    Prepare();
    PhysicsHit nearest;
    bool found = bulkWorld_.Raycast(ray, nearest, maxDistance);
    PhysicsHit overlayHit;
    if (!overlayBuilt_.empty() &&
        overlayWorld_.Raycast(ray, overlayHit, found ? nearest.distance : maxDistance)) {
        nearest = overlayHit;
        found = true;
    }
    if (found) {
        hit = ToSceneHit(nearest);
    }
    return found;
}

std::vector<RaycastHit> PhysicsScene::RaycastAll(const Ray& ray, float maxDistance) {
    Prepare();
    std::vector<RaycastHit> hits;
    for (const PhysicsHit& h : bulkWorld_.RaycastAll(ray, maxDistance)) {
        hits.push_back(ToSceneHit(h));
    }
    if (!overlayBuilt_.empty()) {
        for (const PhysicsHit& h : overlayWorld_.RaycastAll(ray, maxDistance)) {
            hits.push_back(ToSceneHit(h));
        }
        // Each world's hits are appended as a block, so the two must be merged by distance; at
        // equal distances bulk hits stay first.
        std::stable_sort(hits.begin(), hits.end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    }
    return hits;
}

std::vector<Collider*> PhysicsScene::OverlapSphere(const Vec3& center, float radius) {
    Prepare();
    std::vector<Collider*> found;
    for (std::uint64_t id : bulkWorld_.OverlapSphere(center, radius)) {
        found.push_back(ColliderOf(id));
    }
    // No duplicates need removing, since a collider is live in one world at a time.
    if (!overlayBuilt_.empty()) {
        for (std::uint64_t id : overlayWorld_.OverlapSphere(center, radius)) {
            found.push_back(ColliderOf(id));
        }
    }
    return found;
}

}  // namespace engine
