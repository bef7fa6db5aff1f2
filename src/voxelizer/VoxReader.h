#pragma once
// Reads MagicaVoxel .vox files (versions 150 and 200). Scene graphs (nTRN/nGRP/nSHP) are
// flattened with their translations and rotations of the first frame; files without a scene
// graph take their first model (older files stored animation frames as several models).
// Damaged files are rejected with the byte offset of the problem; unknown chunks are skipped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "voxelizer/VoxScene.h"

namespace Kelvane {

class VoxReader {
public:
    static std::optional<VoxScene> Read(const std::vector<std::uint8_t>& bytes, std::string& error);
};

}  // namespace Kelvane
