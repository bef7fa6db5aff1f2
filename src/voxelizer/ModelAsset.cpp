/*
 * Counts cubes and blocks over all groups and compares assets by value, from the asset down
 * through its groups to their cubes and blocks. Numbers such as cubeSize are compared with plain
 * == and no tolerance.
 */
#include "voxelizer/ModelAsset.h"

namespace Kelvane {

// Added up anew at each call, so it follows changes to the groups: groups of 3 and 5 cubes give 8,
// no groups give 0.
std::size_t ModelAsset::CubeCount() const {
    std::size_t n = 0;
    for (const AssetGroup& g : groups) {
        n += g.cubes.size();
    }
    return n;
}

std::size_t ModelAsset::BlockCount() const {
    std::size_t n = 0;
    for (const AssetGroup& g : groups) {
        n += g.blocks.size();
    }
    return n;
}

// A field added to the type must be added here too, or differences in it go unnoticed.
bool operator==(const AssetCube& a, const AssetCube& b) {
    return a.position == b.position && a.color == b.color && a.colorIndex == b.colorIndex &&
           a.visibleFace == b.visibleFace && a.visibleFaces == b.visibleFaces && a.keptFaces == b.keptFaces &&
           a.block == b.block;
}

bool operator==(const AssetBlock& a, const AssetBlock& b) {
    return a.name == b.name && a.cubeInBlock == b.cubeInBlock;
}

// Cubes and blocks stand last, so they are walked only when all else is equal.
bool operator==(const AssetGroup& a, const AssetGroup& b) {
    return a.name == b.name && a.colorIndex == b.colorIndex && a.originalColor == b.originalColor &&
           a.numberMaterial == b.numberMaterial && a.lodMaterial == b.lodMaterial &&
           a.lodHeights == b.lodHeights && a.listCubeRemains == b.listCubeRemains && a.cubes == b.cubes &&
           a.blocks == b.blocks;
}

bool operator==(const GroundQuad& a, const GroundQuad& b) {
    return a.position == b.position && a.scale == b.scale;
}

bool operator==(const ModelAsset& a, const ModelAsset& b) {
    return a.name == b.name && a.cubeSize == b.cubeSize &&
           a.numberOfCubeEachSetting == b.numberOfCubeEachSetting && a.delayTime == b.delayTime &&
           a.boundsMin == b.boundsMin && a.boundsMax == b.boundsMax && a.sizeX == b.sizeX &&
           a.sizeZ == b.sizeZ && a.groups == b.groups && a.coloredBotCubeIndex == b.coloredBotCubeIndex &&
           a.ground == b.ground;
}

}  // namespace Kelvane
