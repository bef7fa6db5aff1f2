#pragma once
// Level of detail: a list of levels, each a set of renderers and the screen-relative height
// down to which the level is used. The renderer shows the renderers of the current level
// and hides those of every other level. The current level is the forced one when set,
// else the first level whose transition height the group's on-screen height (its largest
// world extent over the height the camera sees at its distance) reaches; below the last
// level's height nothing of the group is drawn. A disabled group hides nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Object.h"

namespace engine {

class Camera;

struct LOD {
    float screenRelativeTransitionHeight = 0.0f;
    std::vector<Handle<MeshRenderer>> renderers;
};

class LODGroup final : public ComponentT<LODGroup> {
public:
    LODGroup() = default;
    LODGroup(const LODGroup&) = default;
    LODGroup& operator=(const LODGroup&) = delete;
    ~LODGroup() override;

    // The transition height a new group gives its first level.
    static constexpr float kDefaultTransitionHeight = 0.6f;

    // Levels in order, highest detail first; heights must not increase from one to the next.
    void SetLODs(std::vector<LOD> lods) {
        lods_ = std::move(lods);
        boundsCache_.clear();
    }
    const std::vector<LOD>& GetLODs() const { return lods_; }
    int LodCount() const { return static_cast<int>(lods_.size()); }

    // Shows level `index` whatever the camera; -1 (or an index out of range) lets the camera decide.
    void ForceLOD(int index) { forcedLod_ = index; }
    int ForcedLOD() const { return forcedLod_; }

    // The level drawn for `camera`: 0..LodCount()-1, or -1 when the group is too small to draw.
    int ActiveLOD(const Camera& camera) const;
    // The group's height on the camera's screen as a fraction of the screen's height.
    float ScreenRelativeHeight(const Camera& camera) const;

    // Every enabled group on an active node, of every scene, in enabling order (kept here so
    // that drawing need not walk the scene).
    static const std::vector<const LODGroup*>& AllEnabled();

    void RemapReferences(const CloneMap& map) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Local bounds of the level meshes, so a frame does not walk their vertices again.
    struct CachedBounds {
        std::weak_ptr<const Mesh> mesh;
        std::uint64_t version;
        Bounds bounds;
    };
    const Bounds& LocalBounds(const MeshPtr& mesh) const;
    bool AddRendererBounds(const MeshRenderer& renderer, Bounds& bounds, bool empty) const;

    std::vector<LOD> lods_;
    mutable std::vector<CachedBounds> boundsCache_;
    int forcedLod_ = -1;
};

}  // namespace engine
