/*
 * Encodes a grid as MagicaVoxel bytes in memory and writes them in one go. Bytes builds the
 * contents of the three child chunks first and wraps them in MAIN last, because each chunk header
 * states the sizes of what follows it.
 */
#include "modelgen/VoxWriter.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace modelgen {
namespace {

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first, whatever the machine's own order: 150 becomes 96 00 00 00 in hex.
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

// Both sizes leave out the 12 header bytes. The id must have at least four characters, as exactly
// four are read.
void Chunk(std::string& out, const char* id, const std::string& content, const std::string& children = {}) {
    out.append(id, 4);
    PutU32(out, static_cast<std::uint32_t>(content.size()));
    PutU32(out, static_cast<std::uint32_t>(children.size()));
    out += content;
    out += children;
}

}  // namespace

std::string VoxWriter::Bytes(const VoxelGrid& grid) {
    std::string size;
    PutU32(size, static_cast<std::uint32_t>(grid.SizeX()));
    // The size swaps y and z just as the voxels below do; changing one without the other would put
    // voxels outside the model.
    PutU32(size, static_cast<std::uint32_t>(grid.SizeZ()));
    PutU32(size, static_cast<std::uint32_t>(grid.SizeY()));
    std::string voxels;
    std::uint32_t count = 0;
    for (int z = 0; z < grid.SizeZ(); ++z) {
        for (int y = 0; y < grid.SizeY(); ++y) {
            for (int x = 0; x < grid.SizeX(); ++x) {
                std::uint8_t c = grid.At(x, y, z);
                if (c != 0) {
                    // One byte per coordinate, which limits each side of the grid to 256.
                    voxels.push_back(static_cast<char>(x));
                    voxels.push_back(static_cast<char>(z));
                    voxels.push_back(static_cast<char>(y));
                    voxels.push_back(static_cast<char>(c));
                    ++count;
                }
            }
        }
    }
    std::string xyzi;
    // The count precedes the voxels, so they are gathered in a string of their own until it is
    // known.
    PutU32(xyzi, count);
    xyzi += voxels;
    std::string rgba;
    for (std::size_t i = 0; i < 256; ++i) {
        // The palette chunk has a fixed 256 entries, so unused ones are filled with opaque black.
        // Entry i is written at place i, which the format reads as colour i + 1.
        Rgb c = i < grid.palette.size() ? grid.palette[i].rgb : Rgb{};
        rgba.push_back(static_cast<char>(c.r));
        rgba.push_back(static_cast<char>(c.g));
        rgba.push_back(static_cast<char>(c.b));
        rgba.push_back(static_cast<char>(0xff));
    }
    std::string children;
    Chunk(children, "SIZE", size);
    Chunk(children, "XYZI", xyzi);
    Chunk(children, "RGBA", rgba);
    std::string out = "VOX ";
    PutU32(out, 150);
    Chunk(out, "MAIN", {}, children);
    return out;
}

void VoxWriter::Write(const VoxelGrid& grid, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << Bytes(grid);
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace modelgen
