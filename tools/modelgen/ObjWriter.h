#pragma once

#include <filesystem>
#include <string>

#include "modelgen/VoxelGrid.h"

namespace modelgen {

/// Writes a grid's surface as a textured mesh: NAME.obj, NAME.mtl and
/// NAME.png in one folder. Each face of a voxel that touches outside air
/// becomes one square of edge `voxelSize`; voxel (x, y, z) spans
/// [x, x+1] x [y, y+1] x [-z-1, -z] times `voxelSize`: the file is
/// right-handed with the model's front towards +z, as mesh tools expect, and
/// the converter's import (which mirrors z) puts every cube back where the grid
/// has it. Faces wind counter-clockwise seen from outside and carry their
/// outward normal. The
/// PNG holds one texel per colour in a row; every face's uvs sit at the centre
/// of its colour's texel, so any filtering samples the exact colour.
class ObjWriter {
public:
    /// Throws std::runtime_error when a file cannot be written.
    static void Write(const VoxelGrid& grid, const std::filesystem::path& objPath, double voxelSize);
    /// The mesh text alone, as written to NAME.obj (for a grid without enclosed voxels
    /// the face count is the number of visible faces).
    static std::string MeshText(const VoxelGrid& grid, const std::string& mtlName, double voxelSize);
};

}  // namespace modelgen
