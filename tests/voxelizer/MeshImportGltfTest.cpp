// glTF files the test writes: skinned meshes, cut-out textures, damaged binary headers.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "GltfFixture.h"
#include "voxelizer/Converter.h"
#include "voxelizer/MeshImporter.h"
#include "voxelizer/ModelChecker.h"

namespace Kelvane {
namespace {

namespace fs = std::filesystem;
using engine::Vec3;

class GltfImport : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("cubepaint-gltf-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

engine::Bounds BoundsOf(const SourceMesh& m, std::size_t from, std::size_t to) {
    engine::Bounds b{m.mesh.positions[from], m.mesh.positions[from]};
    for (std::size_t i = from; i < to; ++i) {
        b.min = glm::min(b.min, m.mesh.positions[i]);
        b.max = glm::max(b.max, m.mesh.positions[i]);
    }
    return b;
}

// A skinned box under a node moved 10 to the right: glTF ignores that node and places the
// box by its joint (moved 2 up) times the joint's inverse bind matrix. A plain box under a
// node moved 3 back keeps its node's placement.
TEST_F(GltfImport, SkinnedMeshesArePlacedByTheirJointsNotTheirNode) {
    struct Case {
        Vec3 inverseBind;
        Vec3 skinnedAt;  // where the skinned box's centre lands, in the file's axes
    };
    for (const Case& c : {Case{{0, 0, 0}, {0, 2, 0}}, Case{{0, -2, 0}, {0, 0, 0}}}) {
        test::GltfFixture f;
        const test::GltfMesh box = test::Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
        const int rigid = f.AddMesh(box);
        const int skinned = f.AddMesh(box, -1, true);
        const int joint = f.AddNode({{"name", "Joint"}, {"translation", {0, 2, 0}}});
        const int skin = f.AddSkin({joint}, {test::GltfFixture::Translation(c.inverseBind)});
        const int plain = f.AddNode({{"name", "Plain"}, {"mesh", rigid}, {"translation", {0, 0, -3}}});
        const int wheel =
            f.AddNode({{"name", "Wheel"}, {"mesh", skinned}, {"skin", skin}, {"translation", {10, 0, 0}}});
        f.Write(Path("car.gltf"), {plain, wheel, joint});
        std::string error;
        const auto mesh = MeshImporter::Load(Path("car.gltf"), error);
        ASSERT_TRUE(mesh) << error;
        ASSERT_EQ(mesh->mesh.positions.size(), 2 * box.positions.size());
        // Nodes are visited in order: the plain box first. The import mirrors z.
        const engine::Bounds first = BoundsOf(*mesh, 0, box.positions.size());
        const engine::Bounds second = BoundsOf(*mesh, box.positions.size(), mesh->mesh.positions.size());
        EXPECT_NEAR(first.Center().z, 3.0f, 1e-5f);
        const Vec3 expected{c.skinnedAt.x, c.skinnedAt.y, -c.skinnedAt.z};
        EXPECT_NEAR(glm::length(second.Center() - expected), 0.0f, 1e-5f)
            << "skinned box at " << second.Center().x << " " << second.Center().y << " " << second.Center().z;
        EXPECT_NEAR(second.Size().x, 1.0f, 1e-5f);
    }
}

std::set<std::uint32_t> Colours(const ModelAsset& m) {
    std::set<std::uint32_t> out;
    for (const AssetGroup& g : m.groups) {
        out.insert(Rgba8::Quantise(g.originalColor).Packed());
    }
    return out;
}

// A blue box with a leaf card in front of it: the card's texture has a fully transparent
// green texel and a red one of alpha 102. What the card's alpha mode discards is no surface,
// so the front rays go on to the box.
TEST_F(GltfImport, CutOutTexelsLetRaysThrough) {
    test::WriteRgbaPng(dir_ / "leaf.png", {{0, 255, 0, 0}, {255, 0, 0, 102}});
    const std::uint32_t blue = Rgba8{0, 0, 255, 255}.Packed();
    const std::uint32_t clearGreen = Rgba8{0, 255, 0, 0}.Packed();
    const std::uint32_t red = Rgba8{255, 0, 0, 255}.Packed();
    const std::uint32_t halfRed = Rgba8{255, 0, 0, 102}.Packed();
    struct Case {
        nlohmann::json mode;
        std::set<std::uint32_t> colours;
    };
    const std::vector<Case> cases{
        {{{"alphaMode", "OPAQUE"}}, {blue, clearGreen, halfRed}},
        {{{"alphaMode", "MASK"}}, {blue}},
        {{{"alphaMode", "MASK"}, {"alphaCutoff", 0.3}}, {blue, red}},
        {{{"alphaMode", "BLEND"}}, {blue, halfRed}},
    };
    for (const Case& c : cases) {
        test::GltfFixture f;
        nlohmann::json leafMaterial = {
            {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", f.AddTexture("leaf.png")}}}}}};
        leafMaterial.update(c.mode);
        const int leaf = f.AddMaterial(leafMaterial);
        const int wood = f.AddMaterial({{"pbrMetallicRoughness", {{"baseColorFactor", {0, 0, 1, 1}}}}});
        const int box = f.AddMesh(test::Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), wood);
        const int card = f.AddMesh(test::QuadFacingPlusZ({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.7f), leaf);
        f.Write(Path("tree.gltf"), {f.AddNode({{"mesh", box}}), f.AddNode({{"mesh", card}})});
        ConvertSettings s;
        s.sampler.isNormalMesh = true;
        std::string error;
        const auto model = Converter::Convert(Path("tree.gltf"), s, error);
        ASSERT_TRUE(model) << error;
        EXPECT_EQ(Colours(*model), c.colours) << c.mode.dump();
        EXPECT_EQ(ModelChecker::Check(*model), std::vector<std::string>{});
    }
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> Glb(std::uint32_t version, std::uint32_t length, std::uint32_t chunk) {
    std::vector<std::uint8_t> b{'g', 'l', 'T', 'F'};
    for (std::uint32_t word : {version, length, chunk, 0x4E4F534Au}) {
        for (int i = 0; i < 4; ++i) {
            b.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
        }
    }
    const std::string json = R"({"asset":{"version":"2.0"}})";
    b.insert(b.end(), json.begin(), json.end());
    while (b.size() % 4 != 0) {
        b.push_back(' ');
    }
    return b;
}

// A binary glTF whose lengths claim gigabytes is refused from its header, before anything is
// allocated for them.
TEST_F(GltfImport, BinaryGltfLengthsAreCheckedAgainstTheFile) {
    const std::uint32_t fits = static_cast<std::uint32_t>(Glb(2, 0, 0).size());
    const std::uint32_t json = fits - 20;
    struct Case {
        std::uint32_t version, length, chunk;
        const char* reason;
    };
    const std::vector<Case> cases{
        {2, 0xFFFFFFF0u, json, "claims 4294967280 bytes but the file holds"},
        {2, fits, 0x7FFFFFF0u, "the chunk at byte 12 claims 2147483632 bytes"},
        {1, fits, 0xFFFFFF00u, "its content claims"},
        {2, 4, json, "too few for a header"},
    };
    for (const Case& c : cases) {
        WriteBytes(dir_ / "big.glb", Glb(c.version, c.length, c.chunk));
        std::string error;
        EXPECT_FALSE(MeshImporter::Load(Path("big.glb"), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Kelvane
