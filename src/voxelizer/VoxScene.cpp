#include "voxelizer/VoxScene.h"

namespace Kelvane {

// The default palette is a 6x6x6 colour cube (channel steps ff, cc, 99, 66, 33, 00; blue
// changing fastest, then green, then red, black left out) from index 1, followed by ten-step
// ramps of red, green, blue and grey (ee, dd, bb, aa, 88, 77, 55, 44, 22, 11).
const std::array<Rgba8, 256>& VoxScene::DefaultPalette() {
    static const std::array<Rgba8, 256> palette = [] {
        std::array<Rgba8, 256> p{};
        const std::uint8_t steps[6] = {0xff, 0xcc, 0x99, 0x66, 0x33, 0x00};
        std::size_t i = 1;
        for (std::uint8_t r : steps) {
            for (std::uint8_t g : steps) {
                for (std::uint8_t b : steps) {
                    if (r != 0 || g != 0 || b != 0) {
                        p[i++] = {r, g, b, 255};
                    }
                }
            }
        }
        const std::uint8_t ramp[10] = {0xee, 0xdd, 0xbb, 0xaa, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
        for (std::uint8_t v : ramp) {
            p[i++] = {v, 0, 0, 255};
        }
        for (std::uint8_t v : ramp) {
            p[i++] = {0, v, 0, 255};
        }
        for (std::uint8_t v : ramp) {
            p[i++] = {0, 0, v, 255};
        }
        for (std::uint8_t v : ramp) {
            p[i++] = {v, v, v, 255};
        }
        return p;
    }();
    return palette;
}

}  // namespace Kelvane
