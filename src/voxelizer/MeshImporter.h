#pragma once
// Reads any mesh file Assimp understands (OBJ+MTL, glTF 1/2, FBX, ...) into one source mesh
// in the engine's left-handed world, in bind pose. Problems that leave a usable mesh (missing
// textures, unreadable pictures, unknown material names) are logged as warnings and fall back
// to the material's diffuse colour; only an unreadable or empty file fails.
#include <optional>
#include <string>

#include "voxelizer/SourceMesh.h"

namespace Kelvane {

class MeshImporter {
public:
    static std::optional<SourceMesh> Load(const std::string& path, std::string& error);
};

}  // namespace Kelvane
