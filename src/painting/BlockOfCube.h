#pragma once
// A bomb block: a connected patch of cubes of one colour under its colour group, with a mesh
// of their faces that stays hidden until a bomb paints the block.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace Kelvane {

class BlockOfCube final : public engine::ComponentT<BlockOfCube> {
public:
    // The block's cubes, each once, in the order they joined; all of one colour group.
    std::vector<engine::Handle<engine::Node>> cubeInBlock;

    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Kelvane
