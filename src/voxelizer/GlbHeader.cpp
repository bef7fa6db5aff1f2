/*
 * Compares the length fields of a binary glTF with each other and with the size the caller passes
 * in. One 20-byte read brings in everything up to the first length word; version 1 then needs a
 * single comparison, while any other version is walked from chunk header to chunk header, seeking
 * past the contents.
 */
#include "voxelizer/GlbHeader.h"

#include <array>
#include <cstring>
#include <fstream>

#include "engine/core/Format.h"

namespace Kelvane {

namespace {

constexpr std::size_t kHeader = 12;
constexpr std::size_t kChunkHeader = 8;

std::uint32_t Word(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

}  // namespace

bool GlbHeader::Check(const std::string& path, std::uintmax_t fileSize, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::array<std::uint8_t, kHeader + kChunkHeader> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    // A file that cannot be opened gives got = 0, so it passes here too.
    if (got < 4 || std::memcmp(head.data(), "glTF", 4) != 0) {
        return true;
    }
    auto fail = [&](const std::string& what) {
        error = engine::Format("'{0}' is a damaged binary glTF: {1}", path, what);
        return false;
    };
    if (got < head.size()) {
        return fail(engine::Format("{0} bytes are too few for its header", fileSize));
    }
    const std::uint32_t version = Word(&head[4]);
    const std::uint32_t length = Word(&head[8]);
    if (length < head.size()) {
        return fail(engine::Format("its header claims {0} bytes, too few for a header", length));
    }
    if (length > fileSize) {
        return fail(engine::Format("its header claims {0} bytes but the file holds {1}", length, fileSize));
    }
    // Version 1 follows the header with the content length; version 2 with chunks, each a
    // length and a type; all must lie within the claimed length.
    const std::uint32_t first = Word(&head[kHeader]);
    // length is at least 20 by now, so the subtraction cannot wrap: a length of 100 leaves at most
    // 80 for the content.
    if (version == 1) {
        return first <= length - kHeader - kChunkHeader ||
               fail(engine::Format("its content claims {0} bytes of the {1} in the file", first, length));
    }
    // Held in 64 bits, as a chunk length near 4 GB would wrap a 32-bit sum and seem to fit. With
    // length 100, chunks of 20 and 52 bytes move it from 12 to 40 to 100, which ends the walk.
    std::uint64_t at = kHeader;
    std::array<std::uint8_t, kChunkHeader> chunk{};
    while (at + kChunkHeader <= length) {
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(chunk.data()), chunk.size());
        if (in.gcount() != static_cast<std::streamsize>(chunk.size())) {
            return fail(engine::Format("unreadable chunk header at byte {0}", at));
        }
        const std::uint64_t end = at + kChunkHeader + Word(chunk.data());
        if (end > length) {
            return fail(engine::Format("the chunk at byte {0} claims {1} bytes, past the end at {2}", at,
                                       Word(chunk.data()), length));
        }
        at = end;
    }
    return true;
}

}  // namespace Kelvane
