#pragma once
// Stands a source mesh on the origin and scales it as voxel files are: its bounds centred on
// the origin in x and z with the base at height 0, then scaled to reach 0.5 from the origin in
// x and z and 1 in height. Both ways of sampling a mesh start from this.
#include <optional>
#include <string>

#include "engine/core/Mesh.h"
#include "voxelizer/SampledModel.h"
#include "voxelizer/SourceMesh.h"

namespace Kelvane {

struct NormalisedMesh {
    engine::MeshPtr mesh;  // positions moved and scaled; texture coordinates and indices kept
    SampledModel frame;    // cube size and bounds filled in, no cubes yet
};

class MeshNormaliser {
public:
    // A model may be at most this many cubes across its longest side.
    static constexpr float kMaxCellsAcross = 1024.0f;

    // Empty (and a reason) when the mesh has no extent, or the cube edge (in the mesh's own
    // units) is not positive or gives too many cubes across.
    static std::optional<NormalisedMesh> Normalise(const SourceMesh& source, float modelVoxelSize,
                                                   std::string& error);
};

}  // namespace Kelvane
