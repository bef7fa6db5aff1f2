/*
 * Turns a grid into a scene for the converter's writer and saves the encoded bytes. Write calls
 * ToScene first, and an encoding failure throws before the output file is opened, so an existing
 * file survives it.
 */
#include "modelgen/VoxExport.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "voxelizer/VoxWriter.h"

namespace modelgen {

Kelvane::VoxScene VoxExport::ToScene(const VoxelGrid& grid) {
    Kelvane::VoxScene scene;
    scene.hasPalette = true;
    for (std::size_t i = 0; i < grid.palette.size(); ++i) {
        const Rgb& c = grid.palette[i].rgb;
        // Slot 0 is not written, as cell value 0 means empty; every colour gets full alpha.
        scene.palette[i + 1] = {c.r, c.g, c.b, 255};
    }
    for (int z = 0; z < grid.SizeZ(); ++z) {
        for (int y = 0; y < grid.SizeY(); ++y) {
            for (int x = 0; x < grid.SizeX(); ++x) {
                if (std::uint8_t c = grid.At(x, y, z); c != 0) {
                    // Only the coordinates swap y and z; the cell value already equals the colour
                    // index.
                    scene.voxels.push_back({x, z, y, c});
                }
            }
        }
    }
    return scene;
}

void VoxExport::Write(const VoxelGrid& grid, const std::filesystem::path& path) {
    std::string error;
    auto bytes = Kelvane::VoxWriter::Write(ToScene(grid), error);
    if (!bytes) {
        throw std::runtime_error("cannot encode " + path.string() + ": " + error);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // Flushing before the check brings out errors still held back by buffering.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace modelgen
