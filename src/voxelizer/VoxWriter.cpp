/*
 * Serialises a flattened scene into the bytes of a one-model .vox file. A first pass over the
 * voxels finds their bounds, which give both the SIZE content and the offsets subtracted in XYZI.
 * The three chunks are gathered in a buffer of their own because the MAIN header, written ahead of
 * them, has to state their total length.
 */
#include "voxelizer/VoxWriter.h"

#include <algorithm>
#include <array>
#include <climits>

#include "engine/core/Format.h"

namespace Kelvane {

namespace {

// Least significant byte first: 150 is written as 96 00 00 00 in hex.
void Int(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void Id(std::vector<std::uint8_t>& out, const char* id) {
    out.insert(out.end(), id, id + 4);
}

// The first length counts the content, the second nested chunks, of which these have none. One
// voxel makes an XYZI content of 4 + 4 = 8 bytes.
void Chunk(std::vector<std::uint8_t>& out, const char* id, const std::vector<std::uint8_t>& content) {
    Id(out, id);
    Int(out, static_cast<std::uint32_t>(content.size()));
    Int(out, 0);
    out.insert(out.end(), content.begin(), content.end());
}

}  // namespace

std::optional<std::vector<std::uint8_t>> VoxWriter::Write(const VoxScene& scene, std::string& error) {
    if (scene.voxels.empty()) {
        error = "no voxels to write";
        return std::nullopt;
    }
    std::array<int, 3> lo{INT_MAX, INT_MAX, INT_MAX};
    std::array<int, 3> hi{INT_MIN, INT_MIN, INT_MIN};
    for (const VoxVoxel& v : scene.voxels) {
        const std::array<int, 3> p{v.x, v.y, v.z};
        for (std::size_t i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
    std::vector<std::uint8_t> size;
    for (std::size_t i = 0; i < 3; ++i) {
        // Both bounds are inclusive, hence the + 1: x from -3 to 4 is 8 voxels.
        const int extent = hi[i] - lo[i] + 1;
        if (extent > 256) {
            error = engine::Format("the model is {0} voxels along axis {1}; a .vox model holds at most 256",
                                   extent, i);
            return std::nullopt;
        }
        Int(size, static_cast<std::uint32_t>(extent));
    }
    std::vector<std::uint8_t> xyzi;
    Int(xyzi, static_cast<std::uint32_t>(scene.voxels.size()));
    for (const VoxVoxel& v : scene.voxels) {
        if (v.colorIndex == 0) {
            error = "a voxel has colour index 0";
            return std::nullopt;
        }
        // The extent check above keeps these offsets within 0 to 255, so each fits its byte.
        xyzi.insert(xyzi.end(),
                    {static_cast<std::uint8_t>(v.x - lo[0]), static_cast<std::uint8_t>(v.y - lo[1]),
                     static_cast<std::uint8_t>(v.z - lo[2]), v.colorIndex});
    }
    std::vector<std::uint8_t> rgba;
    for (std::size_t i = 1; i <= 256; ++i) {
        // The chunk starts with colour 1, so palette[0] is left out and a default entry fills the
        // 256th place.
        const Rgba8 c = i < 256 ? scene.palette[i] : Rgba8{};
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
    std::vector<std::uint8_t> children;
    Chunk(children, "SIZE", size);
    Chunk(children, "XYZI", xyzi);
    Chunk(children, "RGBA", rgba);

    std::vector<std::uint8_t> out;
    Id(out, "VOX ");
    Int(out, 150);
    Id(out, "MAIN");
    Int(out, 0);
    Int(out, static_cast<std::uint32_t>(children.size()));
    out.insert(out.end(), children.begin(), children.end());
    return out;
}

}  // namespace Kelvane
