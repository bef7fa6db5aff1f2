/*
 * Assembles files from the inside out: fields are appended to a byte vector, wrapped with an id
 * and lengths, and the finished chunks are joined under one root in the order the caller lists
 * them. Lengths and counts come from the data, but ids, coordinates and node links go out
 * unchecked.
 */
#pragma once
// .vox files byte by byte, chunk by chunk, for tests and fuzz seeds that need files no writer
// of ours makes (scene graphs, damaged files).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelvane::voxbytes {

using Bytes = std::vector<std::uint8_t>;

// Least significant byte first on any host. The unsigned cast makes -1 come out as four 0xff
// bytes.
inline void Int(Bytes& b, int v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    }
}
inline void Text(Bytes& b, const std::string& s) {
    Int(b, static_cast<int>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}
// Reads exactly four characters of the id. The 0 after the content length is the length of child
// chunks, so the result is a leaf.
inline Bytes Chunk(const char* id, const Bytes& content) {
    Bytes b(id, id + 4);
    Int(b, static_cast<int>(content.size()));
    Int(b, 0);
    b.insert(b.end(), content.begin(), content.end());
    return b;
}
// The root has children but no content, so the first chunk starts at byte 20: 8 bytes of signature
// and version, then the root's 12-byte header.
inline Bytes File(int version, const std::vector<Bytes>& chunks) {
    Bytes children;
    for (const Bytes& c : chunks) {
        children.insert(children.end(), c.begin(), c.end());
    }
    Bytes b{'V', 'O', 'X', ' '};
    Int(b, version);
    b.insert(b.end(), {'M', 'A', 'I', 'N'});
    Int(b, 0);
    Int(b, static_cast<int>(children.size()));
    b.insert(b.end(), children.begin(), children.end());
    return b;
}
inline Bytes Size(int x, int y, int z) {
    Bytes b;
    Int(b, x);
    Int(b, y);
    Int(b, z);
    return Chunk("SIZE", b);
}
inline Bytes Xyzi(const std::vector<std::array<std::uint8_t, 4>>& voxels) {
    Bytes b;
    Int(b, static_cast<int>(voxels.size()));
    for (const auto& v : voxels) {
        b.insert(b.end(), v.begin(), v.end());
    }
    return Chunk("XYZI", b);
}
inline Bytes Transform(int id, int child, const std::string& rotation, const std::string& translation) {
    Bytes b;
    Int(b, id);
    Int(b, 0);  // no attributes
    Int(b, child);
    Int(b, -1);
    Int(b, 0);
    Int(b, 1);  // one frame
    // Number of key and value pairs; it must match the Text calls below.
    Int(b, 2);
    Text(b, "_r");
    Text(b, rotation);
    Text(b, "_t");
    Text(b, translation);
    return Chunk("nTRN", b);
}
inline Bytes Group(int id, const std::vector<int>& children) {
    Bytes b;
    Int(b, id);
    Int(b, 0);
    Int(b, static_cast<int>(children.size()));
    for (int c : children) {
        Int(b, c);
    }
    return Chunk("nGRP", b);
}
inline Bytes Shape(int id, int model) {
    Bytes b;
    Int(b, id);
    Int(b, 0);
    Int(b, 1);
    Int(b, model);
    Int(b, 0);
    return Chunk("nSHP", b);
}

}  // namespace Kelvane::voxbytes
