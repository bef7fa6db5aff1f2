/*
 * Tests the OBJ output by reading it back. A small parser turns the mesh text into arrays so that
 * each face can be checked against the grid it came from, and libpng reads the palette texture.
 * The last test sends one description through both the OBJ and the VOX writer and the game's
 * converter, and expects the same model from either path.
 */
#include "modelgen/ObjWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "modelgen/ModelSource.h"
#include "modelgen/Surface.h"
#include "modelgen/VoxExport.h"
#include "voxelizer/Converter.h"

namespace modelgen {
namespace {

// Holds the parts of the mesh text that the tests need. Face indices are kept as written in the
// file, counting from 1, so using one on v, u or vn means subtracting 1.
struct Obj {
    std::vector<std::array<double, 3>> v, vn;
    std::vector<double> u;
    struct Face {
        std::array<int, 4> v, vt, vn;
    };
    std::vector<Face> faces;
};

// Sorts lines by their first word and skips kinds it does not know. It expects faces with four
// corners, each written as v/vt/vn.
Obj ParseObj(const std::string& text) {
    Obj obj;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream w(line);
        std::string kind;
        w >> kind;
        if (kind == "v" || kind == "vn") {
            std::array<double, 3> p{};
            w >> p[0] >> p[1] >> p[2];
            (kind == "v" ? obj.v : obj.vn).push_back(p);
        } else if (kind == "vt") {
            // The second texture coordinate is read but dropped, because the palette texture is a
            // single row and only u selects a colour.
            double u = 0, v = 0;
            w >> u >> v;
            obj.u.push_back(u);
        } else if (kind == "f") {
            Obj::Face f{};
            char slash = 0;
            for (int i = 0; i < 4; ++i) {
                w >> f.v[i] >> slash >> f.vt[i] >> slash >> f.vn[i];
            }
            obj.faces.push_back(f);
        }
    }
    return obj;
}

// A 3x3x3 block with a sealed pocket in the middle and a second colour on one corner.
VoxelGrid Fixture() {
    return ModelSource::Parse(
        "size 3 3 3\ncolor stone #808080\ncolor gold #ffd700\nbox stone 0 0 0 2 2 2\n"
        "carve box 1 1 1 1 1 1\npaint box gold 2 2 2 2 2 2\n");
}

TEST(ObjWriterTest, WritesOnlyOutwardFacesColouredByTheirVoxel) {
    const double size = 0.5;
    VoxelGrid grid = Fixture();
    Surface surface(grid);
    Obj obj = ParseObj(ObjWriter::MeshText(grid, "m.mtl", size));
    ASSERT_EQ(obj.faces.size(), 54u);  // 9 per side; none towards the pocket
    ASSERT_EQ(obj.u.size(), 2u);
    // With two colours the texture is two pixels wide, and u points at pixel centres: 0.5 / 2 =
    // 0.25 and 1.5 / 2 = 0.75.
    EXPECT_DOUBLE_EQ(obj.u[0], 0.25);
    EXPECT_DOUBLE_EQ(obj.u[1], 0.75);
    int goldFaces = 0;
    for (const Obj::Face& f : obj.faces) {
        std::array<std::array<double, 3>, 4> p{};
        std::array<double, 3> centre{};
        for (int i = 0; i < 4; ++i) {
            p[i] = obj.v[f.v[i] - 1u];
            for (int k = 0; k < 3; ++k) {
                // Averages the four corners and undoes the scale, which gives the face centre in
                // voxel units.
                centre[k] += p[i][k] / size / 4;
            }
        }
        std::array<double, 3> a{}, b{};
        for (int k = 0; k < 3; ++k) {
            // The vectors are one edge and the diagonal of the face. In voxel units their cross
            // product has length 1: (1,0,0) and (1,1,0) give (0,0,1). The exact comparison with
            // the file's normal works because a size of 0.5 divides without rounding.
            a[k] = (p[1][k] - p[0][k]) / size;
            b[k] = (p[2][k] - p[0][k]) / size;
        }
        std::array<double, 3> winding = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                         a[0] * b[1] - a[1] * b[0]};
        const auto& fileNormal = obj.vn[f.vn[0] - 1u];
        EXPECT_EQ(winding, fileNormal) << "counter-clockwise seen from outside";
        // Back to grid axes: the file mirrors z.
        centre[2] = -centre[2];
        const std::array<double, 3> n = {fileNormal[0], fileNormal[1], -fileNormal[2]};
        // Half a step along the normal from the face centre lands in the middle of a neighbouring
        // voxel. For a top face centred at y = 3, +0.5 gives cell 3 outside and -0.5 gives cell 2
        // inside. It has to be floor, as a plain cast would turn -0.5 into cell 0 instead of -1.
        auto cell = [&](double side) {
            return std::array<int, 3>{static_cast<int>(std::floor(centre[0] + n[0] * side)),
                                      static_cast<int>(std::floor(centre[1] + n[1] * side)),
                                      static_cast<int>(std::floor(centre[2] + n[2] * side))};
        };
        auto out = cell(0.5), in = cell(-0.5);
        EXPECT_TRUE(surface.OutsideAir(out[0], out[1], out[2]));
        ASSERT_TRUE(grid.Filled(in[0], in[1], in[2]));
        // Texture indices and grid values both count from 1, so they can be compared directly.
        EXPECT_EQ(f.vt[0], grid.At(in[0], in[1], in[2]));
        goldFaces += f.vt[0] == 2;
    }
    // The gold voxel is a corner of the block, and a corner has three faces towards the outside.
    EXPECT_EQ(goldFaces, 3);
}

TEST(ObjWriterTest, WritesMaterialAndPaletteTextureBesideTheMesh) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "modelgen_obj_test";
    // Clears what an interrupted run may have left, so the files read below come from this Write.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    VoxelGrid grid = Fixture();
    ObjWriter::Write(grid, dir / "block.obj", 0.1);

    std::ifstream mtl(dir / "block.mtl");
    std::stringstream mtlText;
    mtlText << mtl.rdbuf();
    EXPECT_NE(mtlText.str().find("map_Kd block.png"), std::string::npos);

    png_image image{};
    // The version must be set before the read begins, and the format before the buffer is sized,
    // because PNG_IMAGE_SIZE depends on it. Two RGB pixels in one row take 6 bytes, so the second
    // colour starts at pixels[3].
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, (dir / "block.png").string().c_str()), 0);
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    ASSERT_EQ(image.width, 2u);
    ASSERT_EQ(image.height, 1u);
    EXPECT_EQ((Rgb{pixels[0], pixels[1], pixels[2]}), grid.palette[0].rgb);
    EXPECT_EQ((Rgb{pixels[3], pixels[4], pixels[5]}), grid.palette[1].rgb);
    std::filesystem::remove_all(dir);
}

// Cube cells counted from the model's lowest corner, with their colours.
std::set<std::tuple<int, int, int, std::uint32_t>> Cells(const Kelvane::ModelAsset& model) {
    std::set<std::tuple<int, int, int, std::uint32_t>> out;
    // Turns a cube centre into a whole cell number: with cubes of 0.1, a centre 0.25 above the
    // lowest bound gives 2.5 - 0.5 = 2. Rounding absorbs the float error that would otherwise make
    // two equal models differ.
    auto cell = [&](float p, float lo) {
        return static_cast<int>(std::lround((p - lo) / model.cubeSize - 0.5f));
    };
    for (const Kelvane::AssetGroup& g : model.groups) {
        for (const Kelvane::AssetCube& c : g.cubes) {
            out.insert({cell(c.position.x, model.boundsMin.x), cell(c.position.y, model.boundsMin.y),
                        cell(c.position.z, model.boundsMin.z), Kelvane::Rgba8::Quantise(c.color).Packed()});
        }
    }
    return out;
}

TEST(ObjWriterTest, ConvertsToTheModelTheVoxFileOfTheDescriptionGives) {
    // Empty margins and a lopsided shape: neither file is centred the way the game shows models.
    const VoxelGrid grid = ModelSource::Parse(
        "size 12 9 10\ncolor wood #8b5a2b\ncolor leaf #3f9b46\nbox wood 3 1 4 8 2 6\n"
        "box leaf 3 3 4 4 6 5\n");
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "modelgen_obj_convert_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ObjWriter::Write(grid, dir / "m.obj", 0.1);
    VoxExport::Write(grid, dir / "m.vox");
    std::string error;
    const auto fromObj = Kelvane::Converter::Convert((dir / "m.obj").string(), {}, error);
    ASSERT_TRUE(fromObj) << error;
    const auto fromVox = Kelvane::Converter::Convert((dir / "m.vox").string(), {}, error);
    ASSERT_TRUE(fromVox) << error;
    // Both results are already in memory, so the files can go before the comparisons.
    std::filesystem::remove_all(dir);

    EXPECT_NEAR(fromObj->cubeSize, fromVox->cubeSize, 1e-6f);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(fromObj->boundsMin[a], fromVox->boundsMin[a], 1e-5f) << a;
        EXPECT_NEAR(fromObj->boundsMax[a], fromVox->boundsMax[a], 1e-5f) << a;
    }
    // Only the VOX result is checked for its placement. The OBJ result is held to the same bounds
    // by the loop above.
    EXPECT_NEAR(fromVox->boundsMin.x, -fromVox->boundsMax.x, 1e-6f) << "centred in x";
    EXPECT_NEAR(fromVox->boundsMin.z, -fromVox->boundsMax.z, 1e-6f) << "centred in z";
    EXPECT_FLOAT_EQ(fromVox->boundsMin.y, 0.0f) << "standing on the ground";
    EXPECT_EQ(Cells(*fromObj), Cells(*fromVox));
    // Cells returns a set, which would merge two cubes in one cell, so the plain counts are
    // compared as well.
    EXPECT_EQ(fromObj->CubeCount(), fromVox->CubeCount());
}

}  // namespace
}  // namespace modelgen
