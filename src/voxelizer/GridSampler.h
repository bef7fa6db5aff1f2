#pragma once
// Samples a source mesh onto the voxel grid: after normalising it as the sweeps do, every grid
// cell the surface passes through is found exactly once (an exact triangle/cube overlap test
// over each triangle's cells), so a closed surface gives a closed shell of cubes without the
// overlaps and gaps of cubes placed at ray hits. A cell takes its colour from the triangle
// passing through it that comes nearest to its centre, at that nearest point. Cells that no
// outside air touches are never seen and make no cube; the others become cubes as the six
// sweeps would meet them on a voxel-art mesh (see ExposedCubes).
//
// The grid starts at the normalised bounds' minimum corner. A face lying on a cell boundary
// belongs to the cell behind it (inside the surface), so a voxel-shaped mesh gives back its
// own voxels.
#include <optional>
#include <string>

#include "voxelizer/Progress.h"
#include "voxelizer/SampledModel.h"
#include "voxelizer/SourceMesh.h"

namespace Kelvane {

struct GridSamplerStats {
    std::size_t shellCells = 0;  // cells the surface passes through
    std::size_t overlapTests = 0;
};

class GridSampler {
public:
    // Empty (and a reason) when the mesh cannot be normalised at this cube edge (in the mesh's
    // own units).
    static std::optional<SampledModel> Sample(const SourceMesh& source, float modelVoxelSize,
                                              std::string& error, const Progress& progress = {},
                                              GridSamplerStats* stats = nullptr);
    // About how many cubes Sample() will make: a surface crosses one cell per cube face of
    // its area seen along the axis it faces most (one layer), whatever its slope.
    static std::size_t ExpectedCubes(const SourceMesh& source, float modelVoxelSize);
};

}  // namespace Kelvane
