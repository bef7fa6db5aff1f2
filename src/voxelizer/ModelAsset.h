#pragma once
// A converted model as plain data: everything the game's model tree holds, in tree order.
// Sibling order is data here: group g is root child g, cube c is child c of its group, the
// group's "LODObject" and "LODObjectOrg" follow its cubes, then its blocks in list order,
// and the ground quad is the root's last child. Meshes are not stored: every group, block
// and level-of-detail mesh is the merge of the kept face quads of its cubes, rebuilt on load.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "voxelizer/AssetFaceList.h"

namespace Kelvane {

// The face quads of the cube template, in child order, with the side each one shows.
struct FaceQuad {
    const char* name;
    engine::Vec3 direction;
};
inline constexpr std::array<FaceQuad, 6> kFaceQuads{{{"top", {0, 1, 0}},
                                                     {"bottom", {0, -1, 0}},
                                                     {"left", {-1, 0, 0}},
                                                     {"right", {1, 0, 0}},
                                                     {"forward", {0, 0, 1}},
                                                     {"back", {0, 0, -1}}}};

struct AssetCube {
    engine::Vec3 position{0.0f};  // centre relative to the model root
    engine::Color color;
    int colorIndex = 0;
    engine::Vec3 visibleFace{0.0f};
    AssetFaceList visibleFaces;
    std::uint8_t keptFaces = 0;  // bit i: face quad kFaceQuads[i] kept
    int block = -1;              // index into its group's blocks
};

struct AssetBlock {
    std::string name;              // "block" followed by the converter's running block number
    std::vector<int> cubeInBlock;  // cube indices of the group, in the order they joined
};

struct AssetGroup {
    std::string name;  // "color", "color1", ...
    int colorIndex = 0;
    engine::Color originalColor;
    int numberMaterial = 0;  // index of the number material ("LODObjectOrg" and the group mesh)
    int lodMaterial = 0;     // index of the far-view material ("LODObject")
    // Level heights of the level-of-detail group: levels 0 and 1 show "LODObjectOrg", 2 "LODObject".
    std::array<float, 3> lodHeights{0.6f, 0.0001f, 0.0f};
    std::vector<int> listCubeRemains;  // cube indices in the order the cubes were handed over
    std::vector<AssetCube> cubes;
    std::vector<AssetBlock> blocks;
};

// A cube addressed as (colour-group index, cube index).
struct CubeAddress {
    int colorIndex = 0;
    int cubeIndex = 0;
    friend bool operator==(const CubeAddress&, const CubeAddress&) = default;
};

struct GroundQuad {
    engine::Vec3 position{0.0f};
    // Local scale of the flat unit quad: x spans world x, y spans world z.
    engine::Vec3 scale{1.0f};
};

struct ModelAsset {
    std::string name = "NewModel";
    float cubeSize = 0.0f;
    int numberOfCubeEachSetting = 200;
    float delayTime = 0.1f;
    engine::Vec3 boundsMin{0.0f};  // of the normalised source
    engine::Vec3 boundsMax{0.0f};
    float sizeX = 0.0f;  // footprint the ground quad covers
    float sizeZ = 0.0f;
    std::vector<AssetGroup> groups;
    std::vector<CubeAddress> coloredBotCubeIndex;
    GroundQuad ground;

    std::size_t CubeCount() const;
    std::size_t BlockCount() const;
    friend bool operator==(const ModelAsset&, const ModelAsset&);
};

bool operator==(const AssetCube&, const AssetCube&);
bool operator==(const AssetBlock&, const AssetBlock&);
bool operator==(const AssetGroup&, const AssetGroup&);
bool operator==(const GroundQuad&, const GroundQuad&);

}  // namespace Kelvane
