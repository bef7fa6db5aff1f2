#pragma once
// Merging cubes of a colour group into one mesh, so that hundreds of painted cubes cost one
// renderer: the merged node is named "newMesh", holds its vertices in world coordinates
// and becomes a child of the first cube's parent, keeping its world placement (so it
// draws where the cubes stood).
#include <span>

#include "engine/core/Color.h"
#include "engine/core/Material.h"
#include "engine/core/Node.h"

namespace Kelvane {

// With isFullRender false the parts are each cube's active face quads (child 0 is the
// faces node), in cube and then child order; with true, each cube's own mesh. The merged
// node draws with `material` tinted `color` through its property block. Afterwards every
// merged cube's faces node is inactive, and with isFullRender its own renderer disabled.
// Destroyed cubes in the list are skipped; null when no cube is left to merge.
engine::Node* MergeCubes(std::span<const engine::Handle<engine::Node>> cubes, bool isFullRender,
                         const engine::MaterialPtr& material, engine::Color color);

}  // namespace Kelvane
