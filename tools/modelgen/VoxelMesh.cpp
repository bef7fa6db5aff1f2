/*
 * Turns a list of coloured voxels into a triangle mesh, copying the engine's cube face by face. A
 * set of the occupied cells tells which faces lie between two voxels, and these are dropped unless
 * the caller wants separate cubes. Block supplies a filled cuboid of voxels as input.
 */
#include "modelgen/VoxelMesh.h"

#include <set>
#include <tuple>

#include "voxelizer/ModelAsset.h"

namespace modelgen {

using Kelvane::kFaceQuads;
using Kelvane::SourceMesh;

Kelvane::SourceMesh VoxelMesh(const std::vector<Voxel>& voxels, float edge, engine::Vec3 offset,
                              bool separate) {
    std::set<std::tuple<int, int, int>> solid;
    for (const Voxel& v : voxels) {
        solid.insert({v.i, v.j, v.k});
    }
    const engine::MeshPtr cube = engine::Mesh::Cube();
    SourceMesh out;
    for (const Voxel& v : voxels) {
        // One material per voxel in the list, even where colours repeat or all its faces are
        // dropped.
        const auto material = static_cast<std::uint32_t>(out.materials.size());
        out.materials.push_back({"voxel", nullptr, v.color, false});
        // Adding 0.5 moves from a cell's lower corner to its middle: cell 2 with edge 0.5 and no
        // offset is centred at 1.25.
        const engine::Vec3 centre = (engine::Vec3{v.i, v.j, v.k} + 0.5f) * edge + offset;
        for (std::size_t f = 0; f < kFaceQuads.size(); ++f) {
            const engine::Vec3 d = kFaceQuads[f].direction;
            const auto neighbour = std::make_tuple(v.i + static_cast<int>(d.x), v.j + static_cast<int>(d.y),
                                                   v.k + static_cast<int>(d.z));
            // Hides a face whenever the neighbouring cell is occupied, whatever its colour.
            if (!separate && solid.count(neighbour)) {
                continue;
            }
            // The engine's unit cube lists its faces in face-quad order, four corners each.
            const auto base = static_cast<std::uint32_t>(out.mesh.positions.size());
            for (std::size_t c = 0; c < 4; ++c) {
                out.mesh.positions.push_back(centre + cube->positions[4 * f + c] * edge);
                out.mesh.uvs.push_back(cube->uvs[4 * f + c]);
            }
            for (std::size_t c = 0; c < 6; ++c) {
                // The cube's indices for face f start at 4 * f; taking that off and adding base
                // points them at the four corners just copied. For f = 2 and base 20, index 9
                // becomes 21.
                out.mesh.indices.push_back(base + cube->indices[6 * f + c] -
                                           static_cast<std::uint32_t>(4 * f));
            }
            // Two entries, as a face is two triangles and materials are listed per triangle.
            out.triangleMaterial.push_back(material);
            out.triangleMaterial.push_back(material);
        }
    }
    return out;
}

// Cells start at 0 on each axis with k running fastest; a count of 0 or less gives an empty list.
std::vector<Voxel> Block(int nx, int ny, int nz, engine::Color color) {
    std::vector<Voxel> out;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            for (int k = 0; k < nz; ++k) {
                out.push_back({i, j, k, color});
            }
        }
    }
    return out;
}

}  // namespace modelgen
