#pragma once
// Source meshes made of voxels, for tests and benchmarks. Each voxel is a cube of edge `edge` at
// (i, j, k) * edge + offset (its minimum corner), with a diffuse colour of its own. By default
// only faces between a voxel and empty space are emitted (one closed surface); `separate`
// emits every voxel as its own closed cube, as voxel-art exports often are.
#include <vector>

#include "voxelizer/SourceMesh.h"

namespace modelgen {

struct Voxel {
    int i = 0;
    int j = 0;
    int k = 0;
    engine::Color color = engine::Color::White();
};

Kelvane::SourceMesh VoxelMesh(const std::vector<Voxel>& voxels, float edge, engine::Vec3 offset,
                              bool separate = false);

// Every cell of an nx x ny x nz block, coloured `color`.
std::vector<Voxel> Block(int nx, int ny, int nz, engine::Color color = engine::Color::White());

}  // namespace modelgen
