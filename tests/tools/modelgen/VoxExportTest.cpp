/*
 * Tests the conversion of a grid to a VOX scene, first in memory and then through a file. The
 * round trip writes a grid, reads the bytes with the game's VoxReader and compares cells and
 * colours with the scene that ToScene builds directly.
 */
#include "modelgen/VoxExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>

#include "modelgen/ModelSource.h"
#include "voxelizer/VoxReader.h"

namespace modelgen {
namespace {

TEST(VoxExportTest, StoresTheGridZUpWithAOneBasedPalette) {
    VoxelGrid g = ModelSource::Parse(
        "size 2 3 4\ncolor red #ff0000\ncolor teal #008080\nbox teal 1 2 3 1 2 3\nbox red 0 0 0 0 0 0\n");
    Kelvane::VoxScene scene = VoxExport::ToScene(g);
    ASSERT_EQ(scene.voxels.size(), 2u);
    // Height moves from y to z, so grid cell (1, 2, 3) becomes (1, 3, 2). Teal is the second voxel
    // although its box comes first in the text, so the order does not follow the statements.
    EXPECT_EQ(std::tie(scene.voxels[1].x, scene.voxels[1].y, scene.voxels[1].z), std::make_tuple(1, 3, 2));
    EXPECT_EQ(scene.voxels[1].colorIndex, 2);
    EXPECT_EQ(scene.palette[1], (Kelvane::Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(scene.palette[2], (Kelvane::Rgba8{0, 128, 128, 255}));
}

TEST(VoxExportTest, ReadsBackAsTheSameVoxelsAndColours) {
    VoxelGrid g = ModelSource::Parse(
        "size 9 9 9\ncolor a #102030\ncolor b #ffeedd\ncolor c #00ff00\n"
        "sphere a 4 4 4 3\npaint box b 0 4 0 8 8 8\nline c 1 1 6 6 2 1\n");
    std::filesystem::path path = std::filesystem::temp_directory_path() / "modelgen_vox_test.vox";
    VoxExport::Write(g, path);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    std::string error;
    auto scene = Kelvane::VoxReader::Read(bytes, error);
    ASSERT_TRUE(scene) << error;

    // The writer moves the model to the origin, so compare positions relative to the lowest corner.
    using Cell = std::tuple<int, int, int, std::uint32_t>;
    auto relative = [](const std::vector<Cell>& cells) {
        // The start value lies far above any coordinate in a grid, whose sides are at most 256, so
        // the first voxel replaces it.
        int lo[3] = {1 << 20, 1 << 20, 1 << 20};
        for (const auto& [x, y, z, c] : cells) {
            lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y), lo[2] = std::min(lo[2], z);
        }
        std::set<Cell> out;
        for (const auto& [x, y, z, c] : cells) {
            out.insert({x - lo[0], y - lo[1], z - lo[2], c});
        }
        return out;
    };
    std::vector<Cell> expected, read;
    for (const auto& v : VoxExport::ToScene(g).voxels) {
        // The grid's palette counts from 0 and the scene's colour index from 1, while the palette
        // read back below is indexed directly.
        const Rgb& c = g.palette[v.colorIndex - 1u].rgb;
        expected.emplace_back(v.x, v.y, v.z, Kelvane::Rgba8{c.r, c.g, c.b, 255}.Packed());
    }
    for (const auto& v : scene->voxels) {
        read.emplace_back(v.x, v.y, v.z, scene->palette[v.colorIndex].Packed());
    }
    // Counted before the cells go into sets, where a voxel written twice would vanish.
    EXPECT_EQ(read.size(), static_cast<std::size_t>(g.FilledCount()));
    EXPECT_EQ(relative(read), relative(expected));
}

}  // namespace
}  // namespace modelgen
