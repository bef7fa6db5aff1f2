/*
 * Finds what of a voxel grid shows from outside by flooding the empty space around it. The
 * constructor does the work: it fills air_ from a corner of a one-cell padding, then collects the
 * voxels with a visible face. The queries read those results and the private copy of the grid, so
 * later changes to the caller's grid have no effect here. Shell builds a reduced grid from the
 * same list.
 */
#include "modelgen/Surface.h"

#include <set>

namespace modelgen {

std::size_t Surface::PaddedIndex(int x, int y, int z) const {
    // The padding shifts each coordinate by 1, so -1 is valid. For a 2 x 2 x 2 grid both strides
    // are 4, and (0, 0, 0) lands at (1 * 4 + 1) * 4 + 1 = 21.
    std::size_t px = static_cast<std::size_t>(grid_.SizeX()) + 2;
    std::size_t py = static_cast<std::size_t>(grid_.SizeY()) + 2;
    return (static_cast<std::size_t>(z + 1) * py + static_cast<std::size_t>(y + 1)) * px +
           static_cast<std::size_t>(x + 1);
}

Surface::Surface(const VoxelGrid& grid) : grid_(grid) {
    int sx = grid.SizeX(), sy = grid.SizeY(), sz = grid.SizeZ();
    air_.assign(static_cast<std::size_t>(sx + 2) * static_cast<std::size_t>(sy + 2) *
                    static_cast<std::size_t>(sz + 2),
                0);
    // Flood the padded grid from a corner of the padding, which surrounds the model.
    std::vector<Voxel> stack{{-1, -1, -1}};
    // Cells are marked when pushed, not when popped, so none enters the stack twice.
    air_[PaddedIndex(-1, -1, -1)] = 1;
    while (!stack.empty()) {
        Voxel v = stack.back();
        stack.pop_back();
        for (const auto& n : kFaceNormals) {
            int x = v.x + n[0], y = v.y + n[1], z = v.z + n[2];
            // The padding layer itself, at -1 and at the size, takes part, which lets the flood go
            // round a model that fills its grid.
            if (x < -1 || y < -1 || z < -1 || x > sx || y > sy || z > sz) {
                continue;
            }
            std::uint8_t& a = air_[PaddedIndex(x, y, z)];
            if (a == 0 && !grid.Filled(x, y, z)) {
                a = 1;
                stack.push_back({x, y, z});
            }
        }
    }
    // Has to follow the flood, since VisibleFaces reads air_.
    for (int z = 0; z < sz; ++z) {
        for (int y = 0; y < sy; ++y) {
            for (int x = 0; x < sx; ++x) {
                if (VisibleFaces(x, y, z) != 0) {
                    visible_.push_back({x, y, z});
                }
            }
        }
    }
}

bool Surface::OutsideAir(int x, int y, int z) const {
    // Answered before the lookup because cells beyond the padding have no index in air_.
    if (!grid_.Contains(x, y, z)) {
        return true;
    }
    return air_[PaddedIndex(x, y, z)] != 0;
}

bool Surface::FaceVisible(int x, int y, int z, int face) const {
    const auto& n = kFaceNormals[static_cast<std::size_t>(face)];
    return grid_.Filled(x, y, z) && OutsideAir(x + n[0], y + n[1], z + n[2]);
}

std::uint8_t Surface::VisibleFaces(int x, int y, int z) const {
    std::uint8_t bits = 0;
    for (int f = 0; f < 6; ++f) {
        if (FaceVisible(x, y, z, f)) {
            bits = static_cast<std::uint8_t>(bits | (1u << f));
        }
    }
    return bits;
}

int Surface::VisibleColorCount() const {
    std::set<std::uint8_t> used;
    for (const Voxel& v : visible_) {
        used.insert(grid_.At(v.x, v.y, v.z));
    }
    return static_cast<int>(used.size());
}

VoxelGrid Surface::Shell() const {
    VoxelGrid shell(grid_.SizeX(), grid_.SizeY(), grid_.SizeZ());
    // Indexed by cell value, with slot 0 for empty. It first marks the used values, then holds
    // their new ones: if only 2 and 4 are visible, they become 1 and 2. No cell may exceed the
    // palette's size.
    std::vector<std::uint8_t> remap(grid_.palette.size() + 1, 0);
    for (const Voxel& v : visible_) {
        remap[grid_.At(v.x, v.y, v.z)] = 1;
    }
    for (std::size_t i = 1; i < remap.size(); ++i) {
        if (remap[i] != 0) {
            shell.palette.push_back(grid_.palette[i - 1]);
            remap[i] = static_cast<std::uint8_t>(shell.palette.size());
        }
    }
    for (const Voxel& v : visible_) {
        shell.Set(v.x, v.y, v.z, remap[grid_.At(v.x, v.y, v.z)]);
    }
    return shell;
}

}  // namespace modelgen
