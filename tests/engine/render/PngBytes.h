#pragma once
// PNG files changed byte by byte, for tests of what a decoder refuses.
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace engine::testing {

// An encoded picture whose header is changed to claim another size (with its checksum fixed).
inline std::vector<std::uint8_t> ClaimingSize(std::vector<std::uint8_t> png, std::uint32_t width,
                                              std::uint32_t height) {
    for (int i = 0; i < 4; ++i) {
        png[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i) {
        png[29 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    return png;
}

// An encoded picture with a chunk of four zero bytes put in before its end chunk, the chunk's
// length field claiming `claimed` bytes.
inline std::vector<std::uint8_t> WithChunk(std::vector<std::uint8_t> png, const char* type,
                                           std::uint32_t claimed) {
    std::vector<std::uint8_t> chunk;
    for (int i = 0; i < 4; ++i) {
        chunk.push_back(static_cast<std::uint8_t>(claimed >> (24 - 8 * i)));
    }
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), 4, 0);
    png.insert(png.end() - 12, chunk.begin(), chunk.end());
    return png;
}

}  // namespace engine::testing
