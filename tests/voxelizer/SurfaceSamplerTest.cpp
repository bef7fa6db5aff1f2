#include "voxelizer/SurfaceSampler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "modelgen/VoxelMesh.h"
#include "voxelizer/MeshImporter.h"

namespace Kelvane {
namespace {

using engine::Vec3;

SampledModel SampleOrFail(const SourceMesh& mesh, const SamplerSettings& settings) {
    std::string error;
    std::optional<SampledModel> model = SurfaceSampler::Sample(mesh, settings, error);
    EXPECT_TRUE(model.has_value()) << error;
    return model.value_or(SampledModel{});
}

// One voxel centred on the origin whose six faces have six materials; the face the front
// sweep meets (facing -z, the "back" quad) is textured.
SourceMesh SingleCube() {
    SourceMesh mesh = modelgen::VoxelMesh({{0, 0, 0}}, 0.1f, Vec3{-0.05f});
    mesh.materials.clear();
    for (std::uint32_t f = 0; f < 6; ++f) {
        mesh.materials.push_back(
            {"face", nullptr, engine::Color(0.1f * static_cast<float>(f), 0.5f, 0.5f), false});
        mesh.triangleMaterial[2 * f] = mesh.triangleMaterial[2 * f + 1] = f;
    }
    auto texture = std::make_shared<engine::Texture>(3, 3, engine::TextureFormat::RGBA8);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            texture->SetPixel(
                x, y,
                engine::Color::FromBytes(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9));
        }
    }
    texture->SetPixel(1, 1, engine::Color::FromBytes(200, 100, 50));
    mesh.materials[5].baseColorTexture = texture;
    return mesh;
}

TEST(SurfaceSampler, SingleVoxelCubeIsOneCubeSeenFromAllSixSidesColouredByTheFrontSweep) {
    const SampledModel model = SampleOrFail(SingleCube(), SamplerSettings{});
    EXPECT_FLOAT_EQ(model.cubeSize, 1.0f);  // scaled to reach 0.5 from the origin
    ASSERT_EQ(model.cubes.size(), 1u);
    const SampledCube& cube = model.cubes[0];
    EXPECT_NEAR(glm::length(cube.position - Vec3(0.0f, 0.5f, 0.0f)), 0.0f, 1e-6f) << "stood on the ground";
    const std::vector<Vec3> sweepOrder{{0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
    EXPECT_EQ(cube.visibleFaces.ToVector(), sweepOrder);
    EXPECT_EQ(cube.visibleFace, Vec3(0, 0, -1));
    // The front face's texture at the hit's texture coordinate (0.5, 0.5): the centre texel.
    EXPECT_EQ(cube.color, (Rgba8{200, 100, 50, 255}));
    EXPECT_FALSE(cube.bottom);
}

TEST(SurfaceSampler, NormalMeshSkipsTheInsideTestAndKeepsEveryFrontHit) {
    // Separate closed cubes have inner faces; every front hit of a normal mesh becomes a cube.
    const SourceMesh mesh =
        modelgen::VoxelMesh(modelgen::Block(3, 3, 3), 0.1f, Vec3{-0.15f, 0.0f, -0.15f}, true);
    SamplerSettings normal;
    normal.isNormalMesh = true;
    auto fromFront = [](const SampledModel& m) {
        return std::count_if(m.cubes.begin(), m.cubes.end(),
                             [](const SampledCube& c) { return c.visibleFace == Vec3(0, 0, -1); });
    };
    const SampledModel all = SampleOrFail(mesh, normal);
    EXPECT_EQ(all.cubes.size(), 27u);
    EXPECT_EQ(fromFront(all), 27) << "later sweeps only find duplicates";
    // With the inside test, the third surface of the middle ray lies between solid cubes on
    // every side: the front sweep makes no cube there, and the right sweep (where it is the
    // second surface but not enclosed) makes it instead.
    const SampledModel tested = SampleOrFail(mesh, SamplerSettings{});
    EXPECT_EQ(tested.cubes.size(), 27u);
    EXPECT_EQ(fromFront(tested), 26);
    const SampledCube& late = tested.cubes.back();
    EXPECT_EQ(late.visibleFace, Vec3(1, 0, 0));
    EXPECT_NEAR(glm::length(late.position - Vec3(0.0f, 0.5f, 1.0f / 3.0f)), 0.0f, 1e-5f);
}

TEST(SurfaceSampler, OnlyTheUndersideCubeEnclosedOnFiveSidesIsMarkedForAssistedPainting) {
    const SourceMesh mesh = modelgen::VoxelMesh(modelgen::Block(3, 2, 3), 0.1f, Vec3{-0.15f, 0.0f, -0.15f});
    const SampledModel model = SampleOrFail(mesh, SamplerSettings{});
    std::vector<const SampledCube*> bottom;
    for (const SampledCube& c : model.cubes) {
        if (c.bottom) {
            bottom.push_back(&c);
        }
    }
    ASSERT_EQ(bottom.size(), 1u);
    const float h = model.cubeSize / 2;
    EXPECT_NEAR(bottom[0]->position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(bottom[0]->position.y, h, 1e-5f);
    EXPECT_NEAR(bottom[0]->position.z, 0.0f, 1e-5f);
    EXPECT_EQ(bottom[0]->visibleFaces.ToVector(), std::vector<Vec3>{Vec3(0, -1, 0)});
    EXPECT_EQ(model.cubes.size(), 18u);
}

TEST(SurfaceSampler, MeshesAreStoodCentredOnTheOriginWhereverTheirAuthorPlacedThem) {
    // An L of 4 x 2 x 2 voxels with one voxel on top at the -x end, so no axis is symmetric.
    std::vector<modelgen::Voxel> voxels = modelgen::Block(4, 2, 2);
    voxels.push_back({0, 2, 0});
    const Vec3 standing{-0.2f, 0.0f, -0.1f};
    const SampledModel expected =
        SampleOrFail(modelgen::VoxelMesh(voxels, 0.1f, standing), SamplerSettings{});
    EXPECT_NEAR(expected.cubeSize, 0.25f, 1e-6f);  // the longest side becomes 1
    EXPECT_NEAR(glm::length(expected.min - Vec3(-0.5f, 0.0f, -0.25f)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(expected.max - Vec3(0.5f, 0.75f, 0.25f)), 0.0f, 1e-6f);
    ASSERT_EQ(expected.cubes.size(), 17u);
    const Vec3 placements[] = {
        {0.2f, 0.0f, 0.1f}, {1.3f, 0.4f, 0.9f}, {-3.0f, -0.3f, -2.0f}, {0.0f, 5.0f, 0.0f}};
    for (const Vec3& placed : placements) {
        SCOPED_TRACE(testing::Message() << placed.x << " " << placed.y << " " << placed.z);
        const SampledModel model = SampleOrFail(modelgen::VoxelMesh(voxels, 0.1f, placed), SamplerSettings{});
        EXPECT_NEAR(model.cubeSize, expected.cubeSize, 1e-6f);
        EXPECT_NEAR(glm::length(model.min - expected.min), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(model.max - expected.max), 0.0f, 1e-5f);
        ASSERT_EQ(model.cubes.size(), expected.cubes.size());
        for (std::size_t i = 0; i < model.cubes.size(); ++i) {
            EXPECT_NEAR(glm::length(model.cubes[i].position - expected.cubes[i].position), 0.0f, 1e-5f) << i;
            EXPECT_EQ(model.cubes[i].visibleFaces, expected.cubes[i].visibleFaces) << i;
        }
    }
}

void ExpectSame(const SampledModel& a, const SampledModel& b) {
    ASSERT_EQ(a.cubes.size(), b.cubes.size());
    for (std::size_t i = 0; i < a.cubes.size(); ++i) {
        EXPECT_EQ(a.cubes[i].position, b.cubes[i].position) << i;
        EXPECT_EQ(a.cubes[i].color, b.cubes[i].color) << i;
        EXPECT_EQ(a.cubes[i].visibleFaces, b.cubes[i].visibleFaces) << i;
        EXPECT_EQ(a.cubes[i].bottom, b.cubes[i].bottom) << i;
    }
}

TEST(SurfaceSampler, ThreadsAndTheHashedDuplicateTestChangeNothing) {
    std::string error;
    const std::optional<SourceMesh> mesh = MeshImporter::Load(ASSIMP_TEST_MODELS "/OBJ/WusonOBJ.obj", error);
    ASSERT_TRUE(mesh) << error;
    SamplerSettings reference;
    reference.modelVoxelSize = 0.08f;
    reference.threads = 1;
    reference.linearDuplicateScan = true;
    const SampledModel expected = SampleOrFail(*mesh, reference);
    EXPECT_GT(expected.cubes.size(), 500u);
    for (int threads : {1, 4}) {
        SamplerSettings s = reference;
        s.threads = threads;
        s.linearDuplicateScan = false;
        ExpectSame(expected, SampleOrFail(*mesh, s));
    }
}

// Two parallel walls 3.7 x 1.9 facing the front sweep, the second 0.37 behind the first: at
// an edge of 0.1 every front grid ray (37 columns, 19 rows: neither a whole number of the
// tiles rays are cast in) meets both, and no other sweep meets either.
SourceMesh TwoWalls() {
    SourceMesh mesh;
    for (const float z : {0.0f, 0.37f}) {
        const auto base = static_cast<std::uint32_t>(mesh.mesh.positions.size());
        mesh.mesh.positions.insert(mesh.mesh.positions.end(),
                                   {{0.0f, 0.0f, z}, {0.0f, 1.9f, z}, {3.7f, 0.0f, z}, {3.7f, 1.9f, z}});
        // cross(p1 - p0, p2 - p0) points to -z, where the front sweep comes from.
        mesh.mesh.indices.insert(mesh.mesh.indices.end(),
                                 {base, base + 1, base + 2, base + 2, base + 1, base + 3});
        mesh.triangleMaterial.insert(mesh.triangleMaterial.end(), {0, 0});
    }
    mesh.materials.push_back({"wall", nullptr, engine::Color::White(), false});
    return mesh;
}

// Cubes are made in grid order (rows from the top, each from -x to +x), each grid ray's in
// the order it meets them, however the rays were grouped to be cast and on any thread count.
TEST(SurfaceSampler, CubesAreMadeInGridOrderEachRaysInTheOrderItMeetsThem) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        SamplerSettings settings;
        settings.modelVoxelSize = 0.1f;
        settings.isNormalMesh = true;
        settings.threads = threads;
        const SampledModel model = SampleOrFail(TwoWalls(), settings);
        ASSERT_EQ(model.cubes.size(), 2u * 37u * 19u);
        for (std::size_t i = 0; i < model.cubes.size(); i += 2) {
            const Vec3 first = model.cubes[i].position;
            const Vec3 second = model.cubes[i + 1].position;
            ASSERT_EQ(first.x, second.x) << i;  // one ray's pair, the nearer wall first
            ASSERT_EQ(first.y, second.y) << i;
            ASSERT_LT(first.z, second.z) << i;
            if (i > 0) {
                const Vec3 before = model.cubes[i - 2].position;
                ASSERT_TRUE(first.y < before.y || (first.y == before.y && first.x > before.x))
                    << i << ": (" << first.x << ", " << first.y << ") after (" << before.x << ", " << before.y
                    << ")";
            }
        }
    }
}

TEST(SurfaceSampler, RejectsWhatCannotBeNormalised) {
    std::string error;
    SourceMesh flat = modelgen::VoxelMesh({{0, 0, 0}}, 0.1f, Vec3{-0.05f});
    for (Vec3& p : flat.mesh.positions) {
        p = Vec3{0.0f};
    }
    EXPECT_FALSE(SurfaceSampler::Sample(flat, SamplerSettings{}, error));
    EXPECT_NE(error.find("no extent"), std::string::npos);
    SamplerSettings tiny;
    tiny.modelVoxelSize = 1e-6f;
    EXPECT_FALSE(SurfaceSampler::Sample(SingleCube(), tiny, error));
    EXPECT_NE(error.find("cubes across"), std::string::npos);
}

}  // namespace
}  // namespace Kelvane

namespace Kelvane {
namespace {

// The size warning comes before sampling, from the expected count: each face of a voxel
// mesh counts once (an upper estimate where sweeps meet one cube from several sides), and a
// smooth mesh gives about the count sampling makes.
TEST(SurfaceSampler, ExpectedCubesBoundsAVoxelMeshAndMatchesASmoothOne) {
    SamplerSettings voxel;
    EXPECT_EQ(SurfaceSampler::ExpectedCubes(SingleCube(), voxel), 6u);  // 0.1 edge, 0.1 voxels

    std::string error;
    const std::optional<SourceMesh> mesh = MeshImporter::Load(ASSIMP_TEST_MODELS "/OBJ/WusonOBJ.obj", error);
    ASSERT_TRUE(mesh) << error;
    SamplerSettings smooth;
    smooth.modelVoxelSize = 0.05f;
    smooth.isNormalMesh = true;
    const auto made = static_cast<double>(SampleOrFail(*mesh, smooth).cubes.size());
    const auto expected = static_cast<double>(SurfaceSampler::ExpectedCubes(*mesh, smooth));
    EXPECT_GT(made, 1000.0);
    EXPECT_NEAR(expected / made, 1.0, 0.2) << expected << " expected, " << made << " made";
}

}  // namespace
}  // namespace Kelvane
