#pragma once
// Turns a model asset into the node tree the game plays, outside any scene (instantiate it):
//
//   root "<name>"        Model (set-up batch values, the bottom-cube pairs)
//     group "color", …   ColorController (colorIndex, originalColor, listCubeRemains); the
//                        group's surface mesh with a disabled renderer (number material);
//                        a level-of-detail group: levels 0 and 1 "LODObjectOrg", 2 "LODObject"
//       cube             CubeController (color, colorIndex, visibleFace, visibleFaces, block);
//                        a full cube mesh, renderer disabled; a box collider
//         "faces"        child 0, inactive: the kept face quads, all sharing one quad mesh
//       "LODObject"      the surface mesh with the far-view material
//       "LODObjectOrg"   the surface mesh with the number material
//       "block<n>"       BlockOfCube (cubeInBlock); the merge of its cubes' face quads with the
//                        plain colour material tinted (0, 0, 0, 0), renderer disabled
//     "ground"           the flat ground quad, last
//
// Meshes are rebuilt from the cubes rather than stored: merging the kept quads costs less
// than reading the vertices would (docs/model-asset.md has the figures).
#include <memory>

#include "engine/core/Node.h"
#include "game/NumberMaterials.h"
#include "voxelizer/ModelAsset.h"

namespace Kelvane {

struct ModelTreeMaterials {
    // Number and far-view materials by the indices the asset names (a missing index takes
    // the last one), and the plain colour material of painted cubes and blocks.
    ModelMaterials model;
    engine::MaterialPtr ground;  // the ground quad's; a plain light one when null
};

class ModelTreeBuilder {
public:
    // The asset must be one the reader accepted (its indices are trusted).
    static std::unique_ptr<engine::Node> Build(const ModelAsset& asset, const ModelTreeMaterials& materials);
    // The rotation that turns the engine's quad (facing -z) to face `direction`, one of the six.
    static engine::Quat FaceRotation(int faceQuad);
    // Where a cube's own face quads sit from its centre, in cube sizes: a hair outside the
    // group's surface (at 0.5), which stays drawn while the group is partly painted, so that
    // a painted side wins the depth test from every angle.
    static constexpr float kPaintedFaceLift = 0.502f;
};

}  // namespace Kelvane
