#pragma once
// The 20,000-cube benchmark model shared by the conversion and loading benchmarks: a hollow
// 60 x 58 x 58 box shell of 19,952 cubes in eight colours.
#include <cstdint>

#include "voxelizer/VoxScene.h"

namespace Kelvane {

inline VoxScene BoxShellScene() {
    VoxScene scene;
    scene.palette = VoxScene::DefaultPalette();
    for (int x = 0; x < 60; ++x) {
        for (int y = 0; y < 58; ++y) {
            for (int z = 0; z < 58; ++z) {
                if (x == 0 || y == 0 || z == 0 || x == 59 || y == 57 || z == 57) {
                    scene.voxels.push_back(
                        {x, z, y, static_cast<std::uint8_t>(1 + 20 * ((x / 10 + y / 10) % 8))});
                }
            }
        }
    }
    return scene;
}

}  // namespace Kelvane
