/*
 * Checks CombineMeshes through the arrays of the mesh it returns, so nothing here is drawn. Each
 * test lists parts, a mesh with the matrix that places it, and then compares the merged positions,
 * normals, UVs and indices with values worked out by hand. FaceNormal rebuilds a triangle's normal
 * from its index order, which lets winding be checked against the stored normals.
 */
#include "engine/render/CombineMeshes.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>

namespace engine {
namespace {

// Uses winding alone and ignores the stored normals. A triangle of zero area gives NaN, because
// its cross product has no length to normalise.
Vec3 FaceNormal(const Mesh& m, std::size_t triangle) {
    const Vec3 a = m.positions[m.indices[triangle * 3]];
    const Vec3 b = m.positions[m.indices[triangle * 3 + 1]];
    const Vec3 c = m.positions[m.indices[triangle * 3 + 2]];
    return glm::normalize(glm::cross(b - a, c - a));
}

TEST(CombineMeshesTest, PartsLandInWorldSpaceWithTheirIndicesOffset) {
    const Mat4 moved = glm::translate(Mat4(1.0f), Vec3(10.0f, 0.0f, 0.0f));
    const Mat4 turned = glm::mat4_cast(EulerToQuat({0.0f, 90.0f, 0.0f}));  // quad now faces -x
    // The null mesh in the middle must add nothing: 24 cube vertices and 4 quad vertices make 28,
    // and 12 + 2 triangles make 14.
    const std::vector<CombineInstance> parts{{Mesh::Cube(), moved}, {nullptr, moved}, {Mesh::Quad(), turned}};
    const auto mesh = CombineMeshes(parts);
    ASSERT_EQ(mesh->positions.size(), 28u);
    ASSERT_EQ(mesh->normals.size(), 28u);
    ASSERT_EQ(mesh->uvs.size(), 28u);
    ASSERT_EQ(mesh->TriangleCount(), 14u);
    const Bounds cube = Mesh(*mesh).ComputeBounds();
    EXPECT_FLOAT_EQ(cube.max.x, 10.5f);
    for (std::size_t i = 24; i < 28; ++i) {
        EXPECT_NEAR(mesh->positions[i].x, 0.0f, 1e-6f);
        EXPECT_NEAR(mesh->normals[i].x, -1.0f, 1e-6f);
    }
    // The cube's 12 triangles fill indices 0 to 35, so those from 36 on are the quad's and must
    // point past the cube's 24 vertices.
    EXPECT_GE(*std::min_element(mesh->indices.begin() + 36, mesh->indices.end()), 24u);
    EXPECT_NEAR(FaceNormal(*mesh, 12).x, -1.0f, 1e-5f) << "winding follows the turned normal";
    EXPECT_NE(mesh->Version(), 0u);
}

TEST(CombineMeshesTest, MirroringAndScalingKeepFacesAndNormalsOutward) {
    const Mat4 mirrored = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
    const Mat4 squashed = glm::scale(Mat4(1.0f), Vec3(4.0f, 1.0f, 1.0f));
    // A mirror has a negative determinant and turns triangles inside out unless their index order
    // is swapped; the stretch changes the length of x normals unless they are normalised again.
    for (const Mat4& transform : {mirrored, squashed}) {
        const std::vector<CombineInstance> parts{{Mesh::Cube(), transform}};
        const auto mesh = CombineMeshes(parts);
        for (std::size_t t = 0; t < mesh->TriangleCount(); ++t) {
            const Vec3 normal = mesh->normals[mesh->indices[t * 3]];
            EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f);
            EXPECT_GT(glm::dot(FaceNormal(*mesh, t), normal), 0.99f) << t;
        }
    }
}

TEST(CombineMeshesTest, MissingAttributesAreFilledWithZeros) {
    auto bare = std::make_shared<Mesh>();
    bare->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    bare->indices = {0, 1, 2};
    const std::vector<CombineInstance> parts{{bare, Mat4(1.0f)}, {Mesh::Quad(), Mat4(1.0f)}};
    const auto mesh = CombineMeshes(parts);
    // Padding keeps the arrays parallel: without three zero entries for the bare triangle, the
    // quad's first normal would land at index 0 instead of 3.
    ASSERT_EQ(mesh->normals.size(), 7u);
    ASSERT_EQ(mesh->uvs.size(), 7u);
    EXPECT_EQ(mesh->normals[0], Vec3(0.0f));
    EXPECT_EQ(mesh->normals[3], Vec3(0.0f, 0.0f, -1.0f));
    EXPECT_TRUE(CombineMeshes({})->positions.empty());
}

}  // namespace
}  // namespace engine
