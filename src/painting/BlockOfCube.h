#pragma once
// A bomb block: a connected patch of cubes of one colour under its colour group, with a mesh
// of their faces that stays hidden until a bomb paints the block.
//
//   hidden    (the asset's state) renderer disabled, mesh tinted (0, 0, 0, 0)
//   painted   ActiceBlock: the mesh rebuilt from the cubes' face quads in the group's
//             colour, renderer enabled, the node listed in the group's tempMeshObjects
//   gone      destroyed with the group's other temporary meshes when the group completes
// A block is bombed at most once: its cubes are then painted, and only unpainted cubes take
// a bomb.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace Kelvane {

class BlockOfCube final : public engine::ComponentT<BlockOfCube> {
public:
    // The block's cubes, each once, in the order they joined; all of one colour group.
    std::vector<engine::Handle<engine::Node>> cubeInBlock;

    // Appends the cube unless it is in the block already (through CubeController::SetCurrentBlock).
    void AddToThisBlock(engine::Node* cube);
    // Moves every cube of `otherBlock` into this one, then destroys the other block's node.
    void CombineBlock(engine::Node* otherBlock);
    // The bomb: paints every unpainted cube of the block in `currentColor`, records each in
    // the painting controller's list and the save record, and draws the block as one mesh.
    void ActiceBlock(engine::Color currentColor);
    // Builds the block's mesh from the face quads (active or not) of the given cubes, at the
    // colour group's origin, tinted `color` on the shared plain-colour material; the cubes'
    // own renderers and faces nodes are switched off.
    void CombineMesh(const std::vector<engine::Handle<engine::Node>>& objectCombine, engine::Color color);
    // CombineMesh of the block's own cubes in (0, 0, 0, 0); `parent` is not used.
    void StartCombineMesh(engine::Node* parent);

    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Kelvane
