#pragma once
// Where each mesh of an imported scene lies in the file's world, in bind pose. A mesh drawn
// by a node takes the node's world transform; a skinned mesh ignores its node (glTF places
// skinned meshes by their joints alone) and each vertex takes the blend of its joints' world
// transforms times their inverse bind matrices.
#include <assimp/scene.h>

#include <string>
#include <vector>

namespace Kelvane {

struct PlacedMesh {
    const aiMesh* mesh = nullptr;
    std::vector<aiVector3D> positions;  // one per vertex of `mesh`, in world space
};

class ScenePlacement {
public:
    // Every mesh once per node that draws it, in node order (depth first).
    static std::vector<PlacedMesh> Place(const aiScene& scene);
};

}  // namespace Kelvane
