#pragma once
// Reads any mesh file Assimp understands (OBJ+MTL, glTF 1/2, FBX, ...) into one source mesh
// in the engine's left-handed world, y up, in bind pose (ScenePlacement). Problems that leave
// a usable mesh (missing textures, unreadable pictures, unknown material names) are logged as
// warnings saying what is used instead; only an unreadable, damaged or empty file fails.
#include <optional>
#include <string>

#include "voxelizer/SourceMesh.h"

namespace Kelvane {

// The axis the file's author had pointing up: y for most formats, z for many OBJ and PLY
// exports of CAD and modelling tools.
enum class UpAxis { Y, Z };

struct MeshImportSettings {
    UpAxis up = UpAxis::Y;
};

class MeshImporter {
public:
    // OBJ files go to ObjReader first, which hands back to Assimp what it does not read exactly
    // as Assimp would.
    static std::optional<SourceMesh> Load(const std::string& path, std::string& error,
                                          const MeshImportSettings& settings = {});
    // Every file through Assimp, OBJ files too: what Load gives, more slowly.
    static std::optional<SourceMesh> LoadWithAssimp(const std::string& path, std::string& error,
                                                    const MeshImportSettings& settings = {});
};

}  // namespace Kelvane
