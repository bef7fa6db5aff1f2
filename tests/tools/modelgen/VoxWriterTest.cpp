/*
 * Tests the VOX bytes directly, without a reader, by walking the chunks MAIN, SIZE, XYZI and RGBA
 * in order. A chunk's position depends on the size stored in the one before it, so the walk stops
 * when an identifier is wrong.
 */
#include "modelgen/VoxWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "modelgen/ModelSource.h"

namespace modelgen {
namespace {

// Reads four bytes with the lowest first. The cast to an unsigned byte matters where char is
// signed, as 0xff would otherwise fill the upper bits.
std::uint32_t U32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

TEST(VoxWriterTest, StoresZUpCoordinatesAndAOneBasedPalette) {
    VoxelGrid g = ModelSource::Parse(
        "size 2 3 4\ncolor red #ff0000\ncolor teal #008080\nbox teal 1 2 3 1 2 3\nbox red 0 0 0 0 0 0\n");
    std::string b = VoxWriter::Bytes(g);
    ASSERT_EQ(b.substr(0, 4), "VOX ");
    EXPECT_EQ(U32(b, 4), 150u);
    ASSERT_EQ(b.substr(8, 4), "MAIN");
    EXPECT_EQ(U32(b, 12), 0u);
    EXPECT_EQ(U32(b, 16), b.size() - 20);

    std::size_t at = 20;
    ASSERT_EQ(b.substr(at, 4), "SIZE");
    EXPECT_EQ(U32(b, at + 12), 2u);
    EXPECT_EQ(U32(b, at + 16), 4u);  // vox y is the grid's depth
    EXPECT_EQ(U32(b, at + 20), 3u);  // vox z is the grid's height
    // Skips the 12 bytes of identifier and two sizes, then the content.
    at += 12 + U32(b, at + 4);

    ASSERT_EQ(b.substr(at, 4), "XYZI");
    ASSERT_EQ(U32(b, at + 12), 2u);
    const std::string voxels = b.substr(at + 16, 8);
    // The length is given because the bytes include zeros, which would end a plain C string.
    EXPECT_EQ(voxels, std::string("\x00\x00\x00\x01\x01\x03\x02\x02", 8));
    at += 12 + U32(b, at + 4);

    ASSERT_EQ(b.substr(at, 4), "RGBA");
    ASSERT_EQ(U32(b, at + 4), 1024u);
    EXPECT_EQ(b.substr(at + 12, 8), std::string("\xff\x00\x00\xff\x00\x80\x80\xff", 8));
    EXPECT_EQ(at + 12 + 1024, b.size());
}

}  // namespace
}  // namespace modelgen
