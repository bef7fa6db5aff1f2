#include "voxelizer/MeshImporter.h"

#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "voxelizer/Converter.h"
#include "voxelizer/ModelChecker.h"

namespace Kelvane {
namespace {

namespace fs = std::filesystem;

std::set<std::uint32_t> ColoursOf(const ModelAsset& m) {
    std::set<std::uint32_t> out;
    for (const AssetGroup& g : m.groups) {
        out.insert(Rgba8::Quantise(g.originalColor).Packed());
    }
    return out;
}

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
    const std::string base = ASSIMP_TEST_MODELS "/glTF2/BoxTextured-glTF";
    const ModelAsset external = ConvertOrFail(base + "/BoxTextured.gltf");
    EXPECT_GT(external.groups.size(), 3u) << "colours come from the texture";
    EXPECT_EQ(external.CubeCount(), 488u);  // a unit box 10 cubes across: 10^3 - 8^3
    const ModelAsset binary = ConvertOrFail(base + "-Binary/BoxTextured.glb");
    const ModelAsset embedded = ConvertOrFail(base + "-Embedded/BoxTextured.gltf");
    EXPECT_TRUE(binary == external);
    EXPECT_TRUE(embedded == external);
}

TEST(MeshImporter, FbxGltf1AndVertexColouredObjFilesConvert) {
    EXPECT_GT(ConvertOrFail(ASSIMP_TEST_MODELS "/glTF/BoxTextured-glTF/BoxTextured.gltf").groups.size(), 1u)
        << "glTF 1.0";
    EXPECT_GT(ConvertOrFail(ASSIMP_TEST_MODELS "/FBX/box.fbx", 0.05f).CubeCount(), 100u);
    const ModelAsset coloured = ConvertOrFail(ASSIMP_TEST_MODELS "/OBJ/cube_with_vertexcolors.obj");
    EXPECT_GT(coloured.groups.size(), 1u) << "vertex colours";
}

void WritePng(const fs::path& path, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGB;
    const std::uint8_t pixels[12] = {r, g, b, r, g, b, r, g, b, r, g, b};
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr), 0);
}

// A unit cube whose six faces use six materials: a PNG found through a backslash path, a
// missing texture over a green diffuse colour, a real JPEG, an undefined material name, and
// two plain diffuse colours.
fs::path WriteObjFixture() {
    const fs::path dir =
        fs::temp_directory_path() / ("cubepaint-mesh-importer-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "tex");
    WritePng(dir / "tex" / "red.png", 255, 0, 0);
    std::ofstream(dir / "box.mtl") << "newmtl painted\nmap_Kd tex\\red.png\n"
                                   << "newmtl missing\nKd 0 1 0\nmap_Kd nowhere.png\n"
                                   << "newmtl earth\nmap_Kd " ASSIMP_TEST_MODELS
                                      "/LWO/LWO2/MappingModes/earthSpherical.jpg\n"
                                   << "newmtl blue\nKd 0 0 1\n"
                                   << "newmtl grey\nKd 0.5 0.5 0.5\n";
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
    engine::LogCapture log;
    const ModelAsset model = ConvertOrFail(obj.string());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "nowhere.png")) << "missing texture";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "nosuch")) << "unknown material";
    const std::set<std::uint32_t> colours = ColoursOf(model);
    EXPECT_TRUE(colours.count(Rgba8{255, 0, 0, 255}.Packed())) << "texture through a backslash path";
    EXPECT_TRUE(colours.count(Rgba8{0, 255, 0, 255}.Packed()))
        << "diffuse colour instead of the missing texture";
    EXPECT_TRUE(colours.count(Rgba8{0, 0, 255, 255}.Packed()));
    EXPECT_GT(colours.size(), 6u) << "the JPEG's pixels";
    fs::remove_all(obj.parent_path());
}

TEST(MeshImporter, UnreadableFilesFailWithAReason) {
    std::string error;
    EXPECT_FALSE(MeshImporter::Load("/nonexistent/model.obj", error));
    EXPECT_NE(error.find("cannot read '/nonexistent/model.obj'"), std::string::npos) << error;
    EXPECT_FALSE(MeshImporter::Load(ASSIMP_TEST_MODELS "/OBJ/point_cloud.obj", error));
    EXPECT_NE(error.find("point_cloud.obj"), std::string::npos) << error;
}

}  // namespace
}  // namespace Kelvane
