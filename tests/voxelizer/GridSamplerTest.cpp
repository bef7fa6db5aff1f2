/*
 * Samples meshes built in code with GridSampler and compares the cubes with answers worked out
 * another way: a flood fill from outside, distances to the triangles, the planes of a box, or the
 * cubes VoxelSampler makes of the same voxels. The shape builders return a SourceMesh, GridOrFail
 * turns it into a SampledModel, and CellOf turns positions back into whole cell indices for the
 * set-based checks. Sampling moves and scales the mesh, so points given in source units have to be
 * mapped into the model's space before they are compared with cubes.
 */
#include "voxelizer/GridSampler.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "modelgen/VoxelMesh.h"
#include "voxelizer/ModelAsset.h"
#include "voxelizer/TriangleBox.h"
#include "voxelizer/VoxelSampler.h"

namespace Kelvane {
namespace {

using engine::Color;
using engine::Vec3;

constexpr float kPi = 3.14159265f;

// A refusal is recorded as a non-fatal failure with the sampler's reason, and an empty model is
// returned so that the test goes on. Loops over its cubes would then check nothing, so callers
// need a check of the cube count.
SampledModel GridOrFail(const SourceMesh& mesh, float voxelSize) {
    std::string error;
    std::optional<SampledModel> model = GridSampler::Sample(mesh, voxelSize, error);
    EXPECT_TRUE(model.has_value()) << error;
    return model.value_or(SampledModel{});
}

// A closed surface given by a point for each (s, t) in [0, 1]^2, periodic in both, as a grid
// of quads whose front faces point outwards for the orientations used below.
SourceMesh Surface(int rows, int columns, const std::function<Vec3(float, float)>& at) {
    // The last column repeats the first one's points where the surface closes (on a torus the last
    // row does too), so the mesh is closed in space but not by its indices. With 24 rows and 40
    // columns there are 25 * 41 = 1025 vertices and 24 * 40 * 2 = 1920 triangles.
    SourceMesh m;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            m.mesh.positions.push_back(at(static_cast<float>(r) / static_cast<float>(rows),
                                          static_cast<float>(c) / static_cast<float>(columns)));
        }
    }
    auto id = [columns](int r, int c) { return static_cast<std::uint32_t>(r * (columns + 1) + c); };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            for (std::uint32_t i :
                 {id(r, c), id(r, c + 1), id(r + 1, c + 1), id(r, c), id(r + 1, c + 1), id(r + 1, c)}) {
                m.mesh.indices.push_back(i);
            }
        }
    }
    return m;
}

// s runs from the +y pole to the -y pole and t once round the y axis. The first and last rows
// shrink to a point, so one triangle of each quad there has next to no area, which the sampler has
// to cope with.
SourceMesh Sphere(float radius) {
    return Surface(24, 40, [radius](float s, float t) {
        const float theta = kPi * s;
        const float phi = 2 * kPi * t;
        return Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)} *
               radius;
    });
}

// s runs round the tube and t round the y axis. With 1.0 and 0.45 the distance from the axis
// varies between 0.55 and 1.45, and (1, 0, 0) lies on the tube's centre line.
SourceMesh Torus(float major, float minor) {
    return Surface(24, 48, [=](float s, float t) {
        const float a = 2 * kPi * s;
        const float b = 2 * kPi * t;
        const float ring = major + minor * std::cos(a);
        return Vec3{ring * std::cos(b), minor * std::sin(a), ring * std::sin(b)};
    });
}

// An axis-aligned box, faces in face-quad order, each with its own diffuse colour.
SourceMesh Box(Vec3 lo, Vec3 hi, const std::array<Color, 6>& colours) {
    const engine::MeshPtr cube = engine::Mesh::Cube();
    SourceMesh m;
    for (std::size_t f = 0; f < 6; ++f) {
        m.materials.push_back({"face", nullptr, colours[f], false});
    }
    // Scaling by hi - lo about the middle lands on lo and hi only because the cube is one unit
    // wide and centred on the origin.
    for (std::size_t i = 0; i < cube->positions.size(); ++i) {
        m.mesh.positions.push_back((lo + hi) * 0.5f + cube->positions[i] * (hi - lo));
    }
    m.mesh.indices = cube->indices;
    // Two triangles in a row make one face: triangles 0 and 1 take material 0, triangles 10 and 11
    // material 5.
    for (std::uint32_t t = 0; t < 12; ++t) {
        m.triangleMaterial.push_back(t / 2);
    }
    return m;
}

// Turns the positions about the origin, so a mesh centred there stays in place. A rotation keeps
// the winding, and the indices and materials are left as they are.
SourceMesh Turned(SourceMesh m, float angle, Vec3 axis) {
    const glm::mat3 r = glm::mat3(glm::rotate(glm::mat4(1.0f), angle, glm::normalize(axis)));
    for (Vec3& p : m.mesh.positions) {
        p = r * p;
    }
    return m;
}

using Cell = std::array<int, 3>;

// The centre of cell i lies (i + 0.5) cubes from the model's minimum corner: 2.5 cubes along gives
// 2. Rounding absorbs float error in cube centres, and for other points inside the grid, such as
// 2.9 cubes along, it still gives the cell that holds them, here 2.
Cell CellOf(const SampledModel& m, Vec3 position) {
    const Vec3 g = (position - m.min) / m.cubeSize - 0.5f;
    return {static_cast<int>(std::lround(g.x)), static_cast<int>(std::lround(g.y)),
            static_cast<int>(std::lround(g.z))};
}

// Cells reached from beyond the cubes' bounds through 6-connected cells holding no cube.
std::set<Cell> OutsideOf(const std::set<Cell>& cubes) {
    // The bounds start inverted and then grow one cell past the cubes on every side. That border
    // holds no cube and is connected all round, so a single seed at its corner lo reaches every
    // side of the model.
    Cell lo{1 << 20, 1 << 20, 1 << 20};
    Cell hi{-(1 << 20), -(1 << 20), -(1 << 20)};
    for (const Cell& c : cubes) {
        for (std::size_t a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a] - 1);
            hi[a] = std::max(hi[a], c[a] + 1);
        }
    }
    std::set<Cell> seen{lo};
    std::vector<Cell> open{lo};
    while (!open.empty()) {
        const Cell c = open.back();
        open.pop_back();
        for (std::size_t a = 0; a < 3; ++a) {
            for (int step : {-1, 1}) {
                Cell n = c;
                n[a] += step;
                // The insert comes last, so cells out of bounds or holding a cube never enter the
                // result, and marking a cell as it is pushed keeps it from being pushed twice.
                // Without the bounds the fill would have no end.
                if (n[a] < lo[a] || n[a] > hi[a] || cubes.count(n) || !seen.insert(n).second) {
                    continue;
                }
                open.push_back(n);
            }
        }
    }
    return seen;
}

// Tries every triangle and keeps squared distances, taking the root once at the end. A mesh
// without triangles gives infinity, which fails the caller's upper limit instead of passing it.
float DistanceToSurface(const engine::Mesh& mesh, Vec3 p) {
    float best = INFINITY;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const auto n =
            TriangleBox::NearestPoint(mesh.positions[mesh.indices[t]], mesh.positions[mesh.indices[t + 1]],
                                      mesh.positions[mesh.indices[t + 2]], p);
        best = std::min(best, n.distanceSquared);
    }
    return std::sqrt(best);
}

struct ShellCase {
    const char* name;
    SourceMesh mesh;
    float voxelSize;
    std::vector<Vec3> inside;  // points (source units) no path from outside may reach
};

TEST(GridSampler, ClosedMeshesGiveAWatertightShellWithEachCellOnceAndNoCellAwayFromTheSurface) {
    const std::array<Color, 6> white{Color::White(), Color::White(), Color::White(),
                                     Color::White(), Color::White(), Color::White()};
    const std::vector<ShellCase> cases = {
        {"sphere", Sphere(1.0f), 0.09f, {{0, 0, 0}, {0.6f, 0.3f, -0.2f}}},
        {"box with faces between grid planes",
         Box({0, 0, 0}, {2.3f, 1.6f, 3.15f}, white),
         0.25f,
         {{1.1f, 0.8f, 1.5f}}},
        {"box turned off the axes",
         Turned(Box({-1, -1, -1}, {1, 1, 1}, white), 0.6f, {1, 2, 0.5f}),
         0.17f,
         {{0, 0, 0}}},
        {"torus", Torus(1.0f, 0.45f), 0.08f, {{1.0f, 0, 0}, {0, 0, -1.0f}}},
        {"thin handle", Torus(1.0f, 0.04f), 0.1f, {}},
    };
    for (const ShellCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SampledModel m = GridOrFail(c.mesh, c.voxelSize);
        // With no cubes the loops below would have nothing to check and the case would pass, so it
        // stops here.
        ASSERT_FALSE(m.cubes.empty());
        std::set<Cell> cells;
        for (const SampledCube& cube : m.cubes) {
            EXPECT_TRUE(cells.insert(CellOf(m, cube.position)).second) << "a cell made twice";
        }
        // Sampling normalises the mesh; undo it to compare with the source.
        const engine::Bounds b = c.mesh.mesh.ComputeBounds();
        // The source is brought into the model's space, not the model back: voxelSize in source
        // units became cubeSize, which gives the scale, and the offset puts the source's minimum
        // corner on m.min. This relies on the grid starting exactly at that corner.
        const float scale = m.cubeSize / c.voxelSize;
        const Vec3 offset = m.min - b.min * scale;
        engine::Mesh normalised = c.mesh.mesh;
        for (Vec3& p : normalised.positions) {
            p = p * scale + offset;
        }
        for (const SampledCube& cube : m.cubes) {
            // A cell the surface passes through has its centre within half a diagonal of it.
            EXPECT_LE(DistanceToSurface(normalised, cube.position),
                      m.cubeSize * (std::sqrt(3.0f) / 2 + 1e-3f));
        }
        const std::set<Cell> outside = OutsideOf(cells);
        // A point whose own cell holds a cube would pass as well, so the points are chosen well
        // away from the shell: (0.6, 0.3, -0.2) is 0.7 from the sphere's centre, about three cells
        // of 0.09 below its surface. The thin handle, 0.08 across in cells of 0.1, has no room for
        // one.
        for (const Vec3& p : c.inside) {
            EXPECT_FALSE(outside.count(CellOf(m, p * scale + offset))) << "a hole lets outside air in";
        }
        // Every cube touches the outside on the sides it is seen from.
        for (const SampledCube& cube : m.cubes) {
            // A step of one cube along the face's direction gives the neighbouring cell, which has
            // to be air joined to the outside. A face shown towards a closed cavity would fail; a
            // visible face left out of the list is not noticed here.
            for (const Vec3& f : cube.visibleFaces) {
                EXPECT_TRUE(outside.count(CellOf(m, cube.position + f * m.cubeSize)));
            }
        }
    }
}

TEST(GridSampler, ACellTakesTheColourOfTheNearestFacePassingThroughIt) {
    // Faces at 2.3, 1.6 and 3.15 cubes lie 0.2, 0.1 and 0.35 from the centres of the last
    // cells; the faces at 0 lie on the first cells' boundaries, 0.5 from their centres.
    const std::array<Color, 6> colours{Color::FromBytes(250, 0, 0),   Color::FromBytes(0, 250, 0),
                                       Color::FromBytes(0, 0, 250),   Color::FromBytes(250, 250, 0),
                                       Color::FromBytes(0, 250, 250), Color::FromBytes(250, 0, 250)};
    const Vec3 size{4.3f, 3.6f, 5.15f};
    const SampledModel m = GridOrFail(Box({0, 0, 0}, size, colours), 1.0f);
    // At one unit per cube, a side of 4.3 needs cells 0 to 4. The grid is 5 x 4 x 6 = 120 cells,
    // of which 3 x 2 x 4 = 24 lie inside, so 96 cubes are expected.
    const Cell last{4, 3, 5};
    std::size_t cubes = 0;
    for (int x = 0; x <= last[0]; ++x) {
        for (int y = 0; y <= last[1]; ++y) {
            for (int z = 0; z <= last[2]; ++z) {
                cubes += x == 0 || y == 0 || z == 0 || x == last[0] || y == last[1] || z == last[2];
            }
        }
    }
    ASSERT_EQ(m.cubes.size(), cubes) << "the box's outer layer of cells, nothing inside";
    for (const SampledCube& cube : m.cubes) {
        const Cell c = CellOf(m, cube.position);
        const Vec3 centre{c[0] + 0.5f, c[1] + 0.5f, c[2] + 0.5f};
        // Faces in face-quad order (top, bottom, left, right, forward, back), with the axis
        // and value of their planes. A face passing through the cell is as far from its centre
        // as the face's point nearest to it; an earlier face wins a tie, as the earlier
        // triangle does.
        const std::array<std::pair<int, float>, 6> planes{
            {{1, size.y}, {1, 0.0f}, {0, 0.0f}, {0, size.x}, {2, size.z}, {2, 0.0f}}};
        std::array<float, 6> distance{};
        for (std::size_t f = 0; f < 6; ++f) {
            const auto [axis, value] = planes[f];
            // A face passes only through the layer of cells at its own end of the axis. Infinity
            // keeps the other faces from being chosen.
            if (c[static_cast<std::size_t>(axis)] != (value > 0 ? last[static_cast<std::size_t>(axis)] : 0)) {
                distance[f] = INFINITY;
                continue;
            }
            // The centres of the last cells lie outside the box, so the clamp brings the point
            // back onto the face's extent. For cell (4, 3, 5), with its centre at (4.5, 3.5, 5.5),
            // the top face is 0.415 away and the right and forward faces 0.403 each, so right wins
            // as the earlier of the two.
            Vec3 point = glm::clamp(centre, Vec3{0.0f}, size);
            point[axis] = value;
            distance[f] = glm::length(point - centre);
        }
        std::size_t nearest = 0;
        for (std::size_t f = 1; f < 6; ++f) {
            // The margin keeps float error from deciding between faces that are equally far.
            if (distance[f] < distance[nearest] - 1e-4f) {
                nearest = f;
            }
        }
        EXPECT_EQ(cube.color, Rgba8::Quantise(colours[nearest])) << c[0] << " " << c[1] << " " << c[2];
    }
}

// One flat square lying inside a row of 8 x 2 cells, textured half and half along u.
SourceMesh HalfAndHalf(Color left, Color right, AlphaMode mode) {
    SourceMesh m;
    m.mesh.positions = {{0, 0, 0.4f}, {8, 0, 0.4f}, {8, 2, 0.4f}, {0, 2, 0.4f}};
    m.mesh.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.mesh.indices = {0, 2, 1, 0, 3, 2};
    // The texels meet at u = 0.5, between the fourth and fifth cells. The nearest centres are at u
    // = 0.4375 and 0.5625, so no cell samples on the border.
    auto texture = std::make_shared<engine::Texture>(2, 1, engine::TextureFormat::RGBA8);
    texture->SetPixel(0, 0, left);
    texture->SetPixel(1, 0, right);
    m.materials.push_back({"half and half", texture, Color::White(), false});
    m.materials.back().alphaMode = mode;
    m.triangleMaterial = {0, 0};
    return m;
}

TEST(GridSampler, ATexturedFaceIsSampledAtThePointNearestToEachCellCentre) {
    const Color red = Color::FromBytes(200, 0, 0);
    const Color blue = Color::FromBytes(0, 0, 200);
    const SampledModel model = GridOrFail(HalfAndHalf(red, blue, AlphaMode::Opaque), 1.0f);
    ASSERT_EQ(model.cubes.size(), 16u) << "8 x 2 cells, one layer";
    for (const SampledCube& cube : model.cubes) {
        const bool left = cube.position.x < (model.min.x + model.max.x) / 2;
        EXPECT_EQ(cube.color, Rgba8::Quantise(left ? red : blue));
    }
    // Where a cut-out texture discards the surface there is none: no cell there.
    const SampledModel cut =
        GridOrFail(HalfAndHalf(Color::FromBytes(200, 0, 0, 0), blue, AlphaMode::Mask), 1.0f);
    ASSERT_EQ(cut.cubes.size(), 8u);
    for (const SampledCube& cube : cut.cubes) {
        // The middle is that of the full 8-wide square: this holds only if the model's bounds
        // still cover the discarded half and are not drawn in to the cubes that remain.
        EXPECT_GT(cube.position.x, (cut.min.x + cut.max.x) / 2);
        EXPECT_EQ(cube.color, Rgba8::Quantise(blue));
    }
}

TEST(GridSampler, AVoxelShapedMeshGivesTheCubesOfItsVoxelFile) {
    // An L of two colours with a notch and a voxel standing apart on a corner.
    std::vector<modelgen::Voxel> voxels;
    const Color a = Color::FromBytes(200, 40, 40);
    const Color b = Color::FromBytes(40, 40, 200);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 4; ++k) {
                // Columns 0 and 1 are full height and the rest only one voxel high; leaving out
                // (1, 2, 1) makes the notch. That gives 23 + 12 voxels, and the one added after
                // the loops makes 36.
                if ((i < 2 || j == 0) && !(i == 1 && j == 2 && k == 1)) {
                    voxels.push_back({i, j, k, (i + j + k) % 3 == 0 ? b : a});
                }
            }
        }
    }
    voxels.push_back({4, 2, 3, a});
    VoxScene scene;
    scene.palette[1] = Rgba8::Quantise(a);
    scene.palette[2] = Rgba8::Quantise(b);
    for (const modelgen::Voxel& v : voxels) {
        // The scene takes k as its second coordinate and j as its third, so voxel (4, 2, 3) is
        // stored as (4, 3, 2). The last value is the index of the palette entry set above.
        scene.voxels.push_back({v.i, v.k, v.j, static_cast<std::uint8_t>(v.color == a ? 1 : 2)});
    }
    std::string error;
    const std::optional<SampledModel> fromFile = VoxelSampler::Sample(scene, {}, error);
    ASSERT_TRUE(fromFile) << error;
    for (bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "every voxel a closed cube" : "one closed surface");
        // The mesh is built away from the origin, yet has to give the file's positions, so its
        // placement must drop out in sampling. Voxels and cells are both 0.1 wide, which puts
        // every face on a cell boundary, where rounding could tip it into the wrong cell.
        const SampledModel m =
            GridOrFail(modelgen::VoxelMesh(voxels, 0.1f, {0.37f, -1.2f, 2.0f}, separate), 0.1f);
        ASSERT_EQ(m.cubes.size(), fromFile->cubes.size());
        EXPECT_NEAR(m.cubeSize, fromFile->cubeSize, 1e-6f);
        // Cubes are compared index by index, so both samplers must also list them in the same
        // order.
        for (std::size_t i = 0; i < m.cubes.size(); ++i) {
            const SampledCube& got = m.cubes[i];
            const SampledCube& want = fromFile->cubes[i];
            EXPECT_NEAR(glm::length(got.position - want.position), 0.0f, 1e-5f) << i;
            EXPECT_EQ(got.color, want.color) << i;
            EXPECT_EQ(got.visibleFaces, want.visibleFaces) << i;
            EXPECT_EQ(got.bottom, want.bottom) << i;
        }
    }
}

TEST(GridSampler, ExpectsAboutAsManyCubesAsASmoothClosedSurfaceGives) {
    // The number of shell cubes grows with the inverse square of their size, about 6.25 times from
    // 0.1 to 0.04, so an estimate that scales wrongly cannot stay within a tenth at both sizes.
    for (float voxelSize : {0.1f, 0.04f}) {
        const SourceMesh sphere = Sphere(1.0f);
        const auto made = static_cast<double>(GridOrFail(sphere, voxelSize).cubes.size());
        EXPECT_NEAR(static_cast<double>(GridSampler::ExpectedCubes(sphere, voxelSize)), made, 0.1 * made);
    }
}

TEST(GridSampler, RefusesWhatCannotBeNormalised) {
    std::string error;
    EXPECT_FALSE(GridSampler::Sample(Sphere(1.0f), 0.0f, error));
    EXPECT_NE(error.find("positive"), std::string::npos);
    // The sphere is 2 units across, so cubes of 0.001 would need about 2000 cells along a side,
    // over the limit named in the message.
    EXPECT_FALSE(GridSampler::Sample(Sphere(1.0f), 0.001f, error));
    EXPECT_NE(error.find("at most 1024"), std::string::npos);
}

}  // namespace
}  // namespace Kelvane
