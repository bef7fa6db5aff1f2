#include "painting/BlockOfCube.h"

#include "engine/core/Scene.h"

namespace Kelvane {

void BlockOfCube::RemapReferences(const engine::CloneMap& map) {
    for (auto& cube : cubeInBlock) {
        cube = map.Map(cube);
    }
}

}  // namespace Kelvane
