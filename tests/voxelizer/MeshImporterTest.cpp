/*
 * Takes model files through MeshImporter, mostly by way of the whole Converter, and checks the
 * resulting cubes, colours and logged warnings. The files are either Assimp's own test models,
 * found under the compile-time path ASSIMP_TEST_MODELS, or small OBJ files written to a temporary
 * directory that carries the process id, so that test processes running side by side do not share
 * it. Most tests go through ConvertOrFail, which also runs ModelChecker on what was made.
 */
#include "voxelizer/MeshImporter.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "PngFixture.h"
#include "engine/core/Log.h"
#include "voxelizer/Converter.h"
#include "voxelizer/ModelChecker.h"

namespace Kelvane {
namespace {

namespace fs = std::filesystem;
using pngfixture::WritePng;

// Colours are compared as packed 8-bit values, so exact matches do not hang on float error, and
// groups that quantise to the same colour count once.
std::set<std::uint32_t> ColoursOf(const ModelAsset& m) {
    std::set<std::uint32_t> out;
    for (const AssetGroup& g : m.groups) {
        out.insert(Rgba8::Quantise(g.originalColor).Packed());
    }
    return out;
}

// A failed conversion is recorded and gives an empty model, so the caller's own checks run on and
// fail as well without reading a missing value. ModelChecker returns a list of complaints, and an
// empty one is expected.
ModelAsset ConvertOrFail(const std::string& path, float voxelSize = 0.1f) {
    ConvertSettings s;
    s.sampler.modelVoxelSize = voxelSize;
    std::string error;
    auto model = Converter::Convert(path, s, error);
    EXPECT_TRUE(model) << error;
    if (model) {
        EXPECT_EQ(ModelChecker::Check(*model), std::vector<std::string>{});
    }
    return model.value_or(ModelAsset{});
}

TEST(MeshImporter, GltfWithExternalBinaryOrEmbeddedTexturesConvertsAlike) {
    // The binary and embedded variants sit in sibling directories whose names extend this one, so
    // the path is kept without a trailing slash.
    const std::string base = ASSIMP_TEST_MODELS "/glTF2/BoxTextured-glTF";
    const ModelAsset external = ConvertOrFail(base + "/BoxTextured.gltf");
    EXPECT_GT(external.groups.size(), 3u) << "colours come from the texture";
    EXPECT_EQ(external.CubeCount(), 488u);  // a unit box 10 cubes across: 10^3 - 8^3
    const ModelAsset binary = ConvertOrFail(base + "-Binary/BoxTextured.glb");
    const ModelAsset embedded = ConvertOrFail(base + "-Embedded/BoxTextured.gltf");
    // The whole models are compared, so the way a file packs its buffers and textures may not
    // change a single cube or colour.
    EXPECT_TRUE(binary == external);
    EXPECT_TRUE(embedded == external);
}

TEST(MeshImporter, FbxGltf1AndVertexColouredObjFilesConvert) {
    // Faces that had all fallen back to one plain colour would make a single group, so more than
    // one shows that the texture was read.
    EXPECT_GT(ConvertOrFail(ASSIMP_TEST_MODELS "/glTF/BoxTextured-glTF/BoxTextured.gltf").groups.size(), 1u)
        << "glTF 1.0";
    EXPECT_GT(ConvertOrFail(ASSIMP_TEST_MODELS "/FBX/box.fbx", 0.05f).CubeCount(), 100u);
    const ModelAsset coloured = ConvertOrFail(ASSIMP_TEST_MODELS "/OBJ/cube_with_vertexcolors.obj");
    EXPECT_GT(coloured.groups.size(), 1u) << "vertex colours";
}

// A unit cube whose six faces use six materials: a PNG found through a backslash path, a
// missing texture over a green diffuse colour, a real JPEG, an undefined material name, and
// two plain diffuse colours.
fs::path WriteObjFixture() {
    const fs::path dir =
        fs::temp_directory_path() / ("cubepaint-mesh-importer-" + std::to_string(::getpid()));
    // A directory left by an earlier process with the same id would mix its files into this one.
    fs::remove_all(dir);
    fs::create_directories(dir / "tex");
    WritePng(dir / "tex" / "red.png", 255, 0, 0);
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before the importer opens them. The doubled backslash puts a single one in the file.
    std::ofstream(dir / "box.mtl") << "newmtl painted\nmap_Kd tex\\red.png\n"
                                   << "newmtl missing\nKd 0 1 0\nmap_Kd nowhere.png\n"
                                   << "newmtl earth\nmap_Kd " ASSIMP_TEST_MODELS
                                      "/LWO/LWO2/MappingModes/earthSpherical.jpg\n"
                                   << "newmtl blue\nKd 0 0 1\n"
                                   << "newmtl grey\nKd 0.5 0.5 0.5\n";
    // Every usemtl line is followed by one face, given as position/uv pairs counted from 1 and
    // wound outwards. The material nosuch is not among those defined above.
    std::ofstream(dir / "box.obj") << "mtllib box.mtl\n"
                                   << "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
                                   << "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
                                   << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                   << "usemtl painted\nf 1/1 4/4 3/3 2/2\n"
                                   << "usemtl missing\nf 5/1 6/2 7/3 8/4\n"
                                   << "usemtl earth\nf 1/1 5/2 8/3 4/4\n"
                                   << "usemtl nosuch\nf 2/1 3/2 7/3 6/4\n"
                                   << "usemtl blue\nf 4/1 8/2 7/3 3/4\n"
                                   << "usemtl grey\nf 1/1 2/2 6/3 5/4\n";
    return dir / "box.obj";
}

TEST(MeshImporter, BrokenReferencesWarnAndFallBack) {
    const fs::path obj = WriteObjFixture();
    // The capture has to exist before the conversion, since the warnings are logged while it runs.
    engine::LogCapture log;
    const ModelAsset model = ConvertOrFail(obj.string());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "texture 'nowhere.png' of material 'missing' not found (nor in '" +
                                 obj.parent_path().string() +
                                 "'); its faces take the material's plain colour "
                                 "#00ff00 instead"))
        << "missing texture";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "nosuch")) << "unknown material";
    const std::set<std::uint32_t> colours = ColoursOf(model);
    EXPECT_TRUE(colours.count(Rgba8{255, 0, 0, 255}.Packed())) << "texture through a backslash path";
    EXPECT_TRUE(colours.count(Rgba8{0, 255, 0, 255}.Packed()))
        << "diffuse colour instead of the missing texture";
    EXPECT_TRUE(colours.count(Rgba8{0, 0, 255, 255}.Packed()));
    // Five of the faces have one plain colour each, so even with a flat picture on the sixth there
    // would be at most six. More than that needs varied pixels from the JPEG.
    EXPECT_GT(colours.size(), 6u) << "the JPEG's pixels";
    fs::remove_all(obj.parent_path());
}

// An OBJ whose only material is missing from its library: the converter says which, what
// stands in for it and that the model will have one colour; the same when the library is gone.
TEST(MeshImporter, MissingMaterialsAreToldInTheConvertersWords) {
    const fs::path dir = fs::temp_directory_path() / ("cubepaint-obj-material-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string box =
        "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
        "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
        "usemtl bark\nf 1 4 3 2\nf 5 6 7 8\nf 1 5 8 4\nf 2 3 7 6\nf 4 8 7 3\nf 1 2 6 5\n";
    std::ofstream(dir / "tree.mtl") << "newmtl leaves\nKd 0 1 0\n";
    std::ofstream(dir / "named.obj") << "mtllib tree.mtl\n" << box;
    std::ofstream(dir / "lost.obj") << "mtllib gone.mtl\n" << box;
    struct Case {
        const char* file;
        std::string said;
    };
    // In the first case the library is there but does not define bark, so no further message is
    // asked for; in the second the library is missing and has to be named too.
    for (const Case& c : {Case{"named.obj", ""}, Case{"lost.obj", "material library 'gone.mtl' not found"}}) {
        // A fresh capture for each file keeps the first one's warnings from satisfying the checks
        // on the second.
        engine::LogCapture log;
        const ModelAsset model = ConvertOrFail((dir / c.file).string());
        EXPECT_EQ(model.groups.size(), 1u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 "material 'bark' is used but not defined in the material library; its faces "
                                 "take the plain colour #999999"))
            << c.file;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the model will have one colour")) << c.file;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the model has a single colour group")) << c.file;
        EXPECT_TRUE(c.said.empty() || log.Contains(engine::LogLevel::Warning, c.said)) << c.file;
        EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "failed to locate")) << "Assimp's own words";
    }
    fs::remove_all(dir);
}

// `--size N` makes N cubes across the largest side whatever the mesh's units; `--up z` stands
// a z-up file upright. The box is 1 x 2 x 4 in the file's axes.
TEST(MeshImporter, SizeCountsCubesAcrossAndUpTurnsZUpFilesUpright) {
    const fs::path dir = fs::temp_directory_path() / ("cubepaint-obj-size-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "slab.obj")
        << "v 0 0 0\nv 1 0 0\nv 1 2 0\nv 0 2 0\nv 0 0 4\nv 1 0 4\nv 1 2 4\nv 0 2 4\n"
           "f 1 4 3 2\nf 5 6 7 8\nf 1 5 8 4\nf 2 3 7 6\nf 4 8 7 3\nf 1 2 6 5\n";
    struct Case {
        int size;
        UpAxis up;
        engine::Vec3 cubesAcross;  // x, y (height), z
    };
    // The longest side is 4 units, so size 8 makes cubes of 0.5 and the box 2 x 4 x 8 of them;
    // size 16 doubles each count. With z up the file's z becomes the height, which swaps the last
    // two counts to 2 x 8 x 4.
    for (const Case& c :
         {Case{8, UpAxis::Y, {2, 4, 8}}, Case{16, UpAxis::Y, {4, 8, 16}}, Case{8, UpAxis::Z, {2, 8, 4}}}) {
        ConvertSettings s;
        s.cubesAcross = c.size;
        s.import.up = c.up;
        std::string error;
        const auto model = Converter::Convert((dir / "slab.obj").string(), s, error);
        ASSERT_TRUE(model) << error;
        // The bounds start inverted so that the first cube sets both of them.
        engine::Vec3 lo{1e9f}, hi{-1e9f};
        for (const AssetGroup& g : model->groups) {
            for (const AssetCube& cube : g.cubes) {
                lo = glm::min(lo, cube.position);
                hi = glm::max(hi, cube.position);
            }
        }
        // Positions are cube centres, so the distance between the outermost ones is one cube
        // short: 8 cubes span 7, hence the 1 added. Rounding first makes the exact comparison
        // below possible.
        const engine::Vec3 across = glm::round((hi - lo) / model->cubeSize) + 1.0f;
        EXPECT_EQ(across, c.cubesAcross) << c.size << " " << across.x << " " << across.y << " " << across.z;
    }
    fs::remove_all(dir);
}

// The first path does not exist, while the second is a test model that has to be refused all the
// same. Both share one error string, but the first message does not contain the second file's
// name, so a stale message cannot pass for the new one.
TEST(MeshImporter, UnreadableFilesFailWithAReason) {
    std::string error;
    EXPECT_FALSE(MeshImporter::Load("/nonexistent/model.obj", error));
    EXPECT_NE(error.find("cannot read '/nonexistent/model.obj'"), std::string::npos) << error;
    EXPECT_FALSE(MeshImporter::Load(ASSIMP_TEST_MODELS "/OBJ/point_cloud.obj", error));
    EXPECT_NE(error.find("point_cloud.obj"), std::string::npos) << error;
}

}  // namespace
}  // namespace Kelvane
