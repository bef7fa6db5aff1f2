// Cubes no ray from outside meets first can never be painted: the conversion drops them, the
// checker refuses a model that has them, and every cube counted as reached is met first by a
// ray of the game's own collision world.
#include "voxelizer/CubeReachability.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "engine/physics/PhysicsWorld.h"
#include "modelgen/SmoothMesh.h"
#include "voxelizer/Converter.h"
#include "voxelizer/MeshImporter.h"
#include "voxelizer/ModelBuilder.h"
#include "voxelizer/ModelChecker.h"
#include "voxelizer/SurfaceSampler.h"
#include "voxelizer/VoxelizationTest.h"

namespace Kelvane {
namespace {

namespace fs = std::filesystem;
using engine::Vec3;

class CubeReachabilityTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("cubepaint-reach-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Obj(const std::string& name) const {
        const fs::path obj = dir_ / (name + ".obj");
        modelgen::SmoothMesh::Named(name).WriteObj(obj);
        return obj.string();
    }

    fs::path dir_;
};

std::vector<Vec3> Centres(const SampledModel& m) {
    std::vector<Vec3> out;
    for (const SampledCube& c : m.cubes) {
        out.push_back(c.position);
    }
    return out;
}

std::vector<Vec3> Centres(const ModelAsset& m) {
    std::vector<Vec3> out;
    for (const AssetGroup& g : m.groups) {
        for (const AssetCube& c : g.cubes) {
            out.push_back(c.position);
        }
    }
    return out;
}

// How many cubes the ray that Find() gives for them does not meet first in a world of box
// colliders, as the game's touch casts.
std::size_t WrongRays(const std::vector<Vec3>& centres, float cubeSize, const ReachabilityResult& reach) {
    engine::PhysicsWorld world;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        world.AddBox(glm::translate(engine::Mat4(1.0f), centres[i]), Vec3(0.0f), Vec3(cubeSize), i);
    }
    world.Commit();
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        if (const auto ray = CubeReachability::FirstRay(reach, cubeSize, i)) {
            engine::PhysicsHit hit;
            wrong += world.Raycast(*ray, hit) && hit.userId == i ? 0 : 1;
        }
    }
    return wrong;
}

// Sampling a smooth mesh leaves cubes behind others; each cube reached is met first by its ray.
TEST_P(CubeReachabilityTest, SampledMeshHidesCubesAndEveryReachedCubeIsMetFirstByItsRay) {
    std::string error;
    const auto mesh = MeshImporter::Load(Obj(GetParam()), error);
    ASSERT_TRUE(mesh) << error;
    const auto sampled = SurfaceSampler::Sample(*mesh, SamplerSettings{}, error);
    ASSERT_TRUE(sampled) << error;
    const std::vector<Vec3> centres = Centres(*sampled);
    const ReachabilityResult reach = CubeReachability::Find(centres, sampled->cubeSize);
    EXPECT_GT(reach.unreachable, 0u);
    EXPECT_LT(reach.unreachable, centres.size() / 4);
    EXPECT_EQ(WrongRays(centres, sampled->cubeSize, reach), 0u);
    EXPECT_EQ(CubeReachability::Find(centres, sampled->cubeSize, 1).firstRay, reach.firstRay);

    // The search after it: the same on any number of threads, each cube it finds met first by its ray.
    ReachabilityResult searched = reach;
    CubeReachability::Search(searched, centres, sampled->cubeSize, ModelChecker::kMaxCubesSearched, 4);
    ReachabilityResult alone = reach;
    CubeReachability::Search(alone, centres, sampled->cubeSize, ModelChecker::kMaxCubesSearched, 1);
    EXPECT_EQ(searched.firstRay, alone.firstRay);
    EXPECT_EQ(searched.searched.size(), alone.searched.size());
    EXPECT_LE(searched.unreachable, reach.unreachable);
    EXPECT_EQ(WrongRays(centres, sampled->cubeSize, searched), 0u);
}

// The conversion drops them, on both build paths, and the model passes the checker's ray test.
TEST_P(CubeReachabilityTest, ConversionDropsTheHiddenCubesOnBothBuildPaths) {
    ConvertSettings settings;
    std::string error;
    ConvertReport report;
    const auto model = Converter::Convert(Obj(GetParam()), settings, error, &report);
    ASSERT_TRUE(model) << error;
    // The box's hidden cubes all show from some steep view; the sphere and the mug hide some.
    if (GetParam() != "box") {
        EXPECT_GT(report.unreachableDropped, 0u);
    }
    EXPECT_EQ(ModelChecker::Check(*model), std::vector<std::string>{});
    const std::vector<Vec3> centres = Centres(*model);
    EXPECT_EQ(WrongRays(centres, model->cubeSize, CubeReachability::Find(centres, model->cubeSize)), 0u);

    settings.onEngine = VoxelizationTest::Run;
    ConvertReport timed;
    const auto onEngine = Converter::Convert(Obj(GetParam()), settings, error, &timed);
    ASSERT_TRUE(onEngine) << error;
    EXPECT_EQ(timed.unreachableDropped, report.unreachableDropped);
    EXPECT_EQ(onEngine->CubeCount(), model->CubeCount());
}

INSTANTIATE_TEST_SUITE_P(GeneratedMeshes, CubeReachabilityTest, ::testing::Values("sphere", "box", "mug"));

SampledModel Block(int n, bool withCentre) {
    SampledModel m;
    m.cubeSize = 1.0f;
    m.min = Vec3{0.0f};
    m.max = Vec3{static_cast<float>(n)};
    m.sizeX = m.sizeZ = static_cast<float>(n);
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            for (int z = 0; z < n; ++z) {
                const bool inside = x > 0 && y > 0 && z > 0 && x < n - 1 && y < n - 1 && z < n - 1;
                if (!inside || withCentre) {
                    const Vec3 face{0, 0, -1};
                    m.cubes.push_back({Vec3(x, y, z) + 0.5f, {200, 40, 40, 255}, face, {face}, false});
                }
            }
        }
    }
    return m;
}

// On a voxel grid every exposed cube is met, rays running between the cubes' edges; a cube
// walled in on all sides is not, and the checker names how many such cubes a model has.
TEST(CubeReachability, OnAGridTheWalledInCubeAloneIsUnreachableAndTheCheckerSaysHowMany) {
    const SampledModel shell = Block(3, false);
    EXPECT_EQ(CubeReachability::Find(Centres(shell), 1.0f).unreachable, 0u);
    const SampledModel solid = Block(3, true);
    const ReachabilityResult reach = CubeReachability::Find(Centres(solid), 1.0f);
    EXPECT_EQ(reach.unreachable, 1u);
    const ModelAsset model = ModelBuilder::Build(solid, BuildSettings{});
    const std::vector<std::string> problems = ModelChecker::Check(model);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("1 cube cannot be painted: no ray from outside meets it first"),
              std::string::npos)
        << problems[0];
    EXPECT_TRUE(ModelChecker::Check(model, false).empty());
    EXPECT_TRUE(ModelChecker::Check(ModelBuilder::Build(shell, BuildSettings{})).empty());
}

// A solid block many bricks across, its size not a whole number of them: only its shell is met,
// each shell cube first by the view along an axis onto one of its outer faces and by its own
// ray, though most cubes lie behind others in every view and whole bricks of them are passed over.
TEST(CubeReachability, ASolidBlockManyBricksAcrossIsMetOnItsShellAloneFromTheAxes) {
    constexpr int kSide = 20;
    const std::vector<Vec3> centres = Centres(Block(kSide, true));
    const ReachabilityResult reach = CubeReachability::Find(centres, 1.0f, 1);
    EXPECT_EQ(reach.unreachable, static_cast<std::size_t>((kSide - 2) * (kSide - 2) * (kSide - 2)));
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const Vec3 c = centres[i];
        const bool inside = std::min({c.x, c.y, c.z}) > 1.0f && std::max({c.x, c.y, c.z}) < kSide - 1.0f;
        ASSERT_EQ(reach.Reachable(i), !inside) << c.x << " " << c.y << " " << c.z;
        if (const auto ray = CubeReachability::FirstRay(reach, 1.0f, i)) {
            const Vec3 d = glm::abs(ray->direction);
            EXPECT_EQ(std::max({d.x, d.y, d.z}), 1.0f) << c.x << " " << c.y << " " << c.z;
        }
    }
    EXPECT_EQ(WrongRays(centres, 1.0f, reach), 0u);
    EXPECT_EQ(CubeReachability::Find(centres, 1.0f, 4).firstRay, reach.firstRay);
}

// A well a cube wide and 40 deep down the middle of a block, the block's cubes that touch
// neither the air outside nor the well left out: the fixed views see only the top of the
// well's walls, yet every wall cube can be touched by a ray down the well.
TEST(CubeReachability, OnAGridTheWallsOfADeepNarrowWellAreMetByRaysDownIt) {
    constexpr int kDepth = 40;
    auto well = [](int x, int y, int z) { return x == 2 && z == 2 && y > 0; };
    std::vector<Vec3> centres;
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < kDepth; ++y) {
            for (int z = 0; z < 5; ++z) {
                const bool outside = x == 0 || x == 4 || z == 0 || z == 4 || y == 0 || y == kDepth - 1;
                const bool byWell =
                    well(x - 1, y, z) || well(x + 1, y, z) || well(x, y, z - 1) || well(x, y, z + 1);
                if (!well(x, y, z) && (outside || byWell)) {
                    centres.push_back(Vec3(x, y, z) + 0.5f);
                }
            }
        }
    }
    const ReachabilityResult reach = CubeReachability::Find(centres, 1.0f);
    EXPECT_EQ(reach.unreachable, 0u);
    EXPECT_EQ(WrongRays(centres, 1.0f, reach), 0u);
    // Off a grid no such ray is taken: with one corner raised a little, the walls deep down
    // are lost, and what is still met is met by its own ray.
    std::vector<Vec3> raised = centres;
    for (Vec3& c : raised) {
        c.y += c.x < 1 && c.z < 1 ? 0.25f : 0.0f;
    }
    const ReachabilityResult off = CubeReachability::Find(raised, 1.0f);
    EXPECT_GT(off.unreachable, 50u);
    EXPECT_EQ(WrongRays(raised, 1.0f, off), 0u);
}

// Cubes strewn off any grid, overlapping, at several sizes and places: every view splits its
// tests by column and by row differently, so a slip in any of them shows as a cube taken as
// met by a ray that meets another first, or as a result that changes with the threads.
TEST(CubeReachability, StrewnOverlappingCubesAreMetFirstByTheirRaysFromEveryKindOfView) {
    struct Case {
        unsigned seed;
        float cubeSize;
        Vec3 origin;
    };
    const Case cases[] = {
        {1u, 1.0f, Vec3(0.0f)},
        {2u, 0.05f, Vec3(0.3f, -0.2f, 0.1f)},
        {3u, 0.01f, Vec3(2.0f, 1.0f, -3.0f)},
    };
    for (const Case& c : cases) {
        std::mt19937 random(c.seed);
        std::uniform_real_distribution<float> within(0.0f, 6.0f);
        std::vector<Vec3> centres;
        for (int i = 0; i < 400; ++i) {
            centres.push_back(c.origin + Vec3(within(random), within(random), within(random)) * c.cubeSize);
        }
        const ReachabilityResult reach = CubeReachability::Find(centres, c.cubeSize, 1);
        EXPECT_GT(reach.unreachable, 0u) << c.seed;
        EXPECT_LT(reach.unreachable, centres.size() / 2) << c.seed;
        EXPECT_EQ(WrongRays(centres, c.cubeSize, reach), 0u) << c.seed;
        EXPECT_EQ(CubeReachability::Find(centres, c.cubeSize, 4).firstRay, reach.firstRay) << c.seed;
        // Every kind of view meets some cube first: the axes, the diagonals between two axes
        // and those between three.
        std::vector<int> byZeros(4, 0);
        for (std::size_t i = 0; i < centres.size(); ++i) {
            if (const auto ray = CubeReachability::FirstRay(reach, c.cubeSize, i)) {
                const Vec3 d = ray->direction;
                ++byZeros[static_cast<std::size_t>(int(d.x == 0) + int(d.y == 0) + int(d.z == 0))];
            }
        }
        EXPECT_GT(byZeros[2], 0) << c.seed;
        EXPECT_GT(byZeros[1], 0) << c.seed;
        EXPECT_GT(byZeros[0], 0) << c.seed;
    }
}

// A cube seen only from below is painted by the game, so it needs no ray; the checker does not
// count it.
TEST(CubeReachability, AWalledInBottomCubeIsNotCounted) {
    SampledModel solid = Block(3, true);
    for (SampledCube& c : solid.cubes) {
        c.bottom = c.position == Vec3(1.5f);
    }
    EXPECT_TRUE(ModelChecker::Check(ModelBuilder::Build(solid, BuildSettings{})).empty());
}

TEST(CubeReachability, CubesSpreadWiderOrFartherOutThanTheLimitsAreNotTested) {
    const ReachabilityResult wide = CubeReachability::Find({Vec3(0.0f), Vec3(1e6f, 0, 0)}, 1.0f);
    EXPECT_FALSE(wide.tested);
    EXPECT_EQ(wide.unreachable, 2u);
    // Two neighbours far out for their size: float rounding is wider than a cube there.
    EXPECT_FALSE(CubeReachability::Find({Vec3(1.0f), Vec3(1.0f + 2e-38f, 1, 1)}, 1e-38f).tested);
}

}  // namespace
}  // namespace Kelvane
