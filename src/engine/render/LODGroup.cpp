/*
 * Picks the detail level a camera should see from how large the group's meshes appear. ActiveLOD
 * asks ScreenRelativeHeight, which merges the world boxes of all levels' renderers through
 * AddRendererBounds; that takes each mesh's local box from the cache behind LocalBounds. A shared
 * registry lists the enabled groups: OnEnable adds to it, OnDisable and the destructor remove from
 * it.
 */
#include "engine/render/LODGroup.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

// Never destroyed: groups may outlive statics (a scene held by a static goes at exit).
std::vector<const LODGroup*>& Registry() {
    static auto* groups = new std::vector<const LODGroup*>();
    return *groups;
}

}  // namespace

LODGroup::~LODGroup() {
    std::erase(Registry(), this);
}

const std::vector<const LODGroup*>& LODGroup::AllEnabled() {
    return Registry();
}

void LODGroup::OnEnable() {
    Registry().push_back(this);
}

void LODGroup::OnDisable() {
    std::erase(Registry(), this);
}

// `mesh` must not be null. The result points into the cache vector, so it holds only until the
// next call, which may drop or append entries.
const Bounds& LODGroup::LocalBounds(const MeshPtr& mesh) const {
    for (CachedBounds& cached : boundsCache_) {
        if (cached.mesh.lock() == mesh) {
            if (cached.version != mesh->Version()) {
                cached.version = mesh->Version();
                cached.bounds = mesh->ComputeBounds();
            }
            return cached.bounds;
        }
    }
    std::erase_if(boundsCache_, [](const CachedBounds& cached) { return cached.mesh.expired(); });
    boundsCache_.push_back({mesh, mesh->Version(), mesh->ComputeBounds()});
    return boundsCache_.back().bounds;
}

// Grows `bounds` by the world-space box of a renderer's mesh.
bool LODGroup::AddRendererBounds(const MeshRenderer& renderer, Bounds& bounds, bool empty) const {
    const auto* filter = renderer.node().GetComponent<MeshFilter>();
    if (filter == nullptr || !filter->mesh || filter->mesh->positions.empty()) {
        return empty;
    }
    const Bounds& local = LocalBounds(filter->mesh);
    const Mat4& toWorld = renderer.node().LocalToWorld();
    // A rotated box needs all eight corners: bits 0, 1 and 2 of `corner` choose max over min on x,
    // y and z, so corner 5 is max.x, min.y, max.z.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{(corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                     (corner & 4) ? local.max.z : local.min.z};
        const Vec3 world = Vec3(toWorld * Vec4(p, 1.0f));
        if (empty) {
            bounds = {world, world};
            empty = false;
        } else {
            bounds.min = glm::min(bounds.min, world);
            bounds.max = glm::max(bounds.max, world);
        }
    }
    return empty;
}

// Measures the renderers of every level, not just the shown one, so switching levels does not
// itself change the height.
float LODGroup::ScreenRelativeHeight(const Camera& camera) const {
    Bounds bounds;
    bool empty = true;
    for (const LOD& lod : lods_) {
        for (const auto& handle : lod.renderers) {
            if (const MeshRenderer* renderer = handle.Get()) {
                empty = AddRendererBounds(*renderer, bounds, empty);
            }
        }
    }
    if (empty) {
        return 0.0f;
    }
    const Vec3 size = bounds.Size();
    const float extent = std::max({size.x, size.y, size.z});
    float viewHeight = 2.0f * camera.orthographicSize;
    if (!camera.orthographic) {
        // An extent of 2 seen from 10 units away with a 60 degree field of view gives 2 / 11.55,
        // about 0.17.
        const float distance = glm::length(bounds.Center() - camera.node().Position());
        viewHeight = 2.0f * distance * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    }
    // The view height is 0 when a perspective camera sits exactly at the box's centre; that counts
    // as filling the screen.
    return viewHeight > 0.0f ? extent / viewHeight : 1.0f;
}

int LODGroup::ActiveLOD(const Camera& camera) const {
    if (forcedLod_ >= 0 && forcedLod_ < LodCount()) {
        return forcedLod_;
    }
    if (lods_.empty()) {
        return -1;
    }
    const float height = ScreenRelativeHeight(camera);
    // With transition heights 0.6, 0.3 and 0.1, a height of 0.4 gives level 1 and 0.05 gives -1.
    for (int i = 0; i < LodCount(); ++i) {
        if (height >= lods_[static_cast<std::size_t>(i)].screenRelativeTransitionHeight) {
            return i;
        }
    }
    return -1;
}

void LODGroup::RemapReferences(const CloneMap& map) {
    for (LOD& lod : lods_) {
        for (auto& handle : lod.renderers) {
            handle = map.Map(handle);
        }
    }
}

}  // namespace engine
