#pragma once
// Render data components. The renderer (engine/render) draws every enabled MeshRenderer on
// an active node, with the mesh of the node's MeshFilter, its shared material and its
// property block's "_Color" in place of the material colour when set.
#include "engine/core/Component.h"
#include "engine/core/Material.h"
#include "engine/core/Mesh.h"

namespace engine {

// Holds the mesh a node shows (shared, never copied per node).
class MeshFilter final : public ComponentT<MeshFilter> {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr m) : mesh(std::move(m)) {}
    MeshPtr mesh;
};

class MeshRenderer final : public ComponentT<MeshRenderer> {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr material) : sharedMaterial(std::move(material)) {}

    MaterialPtr sharedMaterial;

    // Copies the renderer's block into `out` (empty when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    const MaterialPropertyBlock& PropertyBlock() const { return block_; }
    // The colour the renderer draws with: the block's "_Color" or the material's tint.
    Color EffectiveColor() const;

private:
    MaterialPropertyBlock block_;
};

}  // namespace engine
