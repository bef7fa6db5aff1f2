#include "voxelizer/SurfaceProbes.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "modelgen/VoxelMesh.h"

namespace Kelvane {
namespace {

using engine::Vec3;

constexpr float kEdge = 0.1f;
constexpr float kFar = std::numeric_limits<float>::infinity();

// The tests one point at a time, each stopping at the first ray that decides it: what the
// batches must agree with, answer for answer and ray for ray.
struct OneByOne {
    const SurfaceRaycaster& rays;
    std::uint64_t count = 0;

    bool Hits(Vec3 from, Vec3 direction, float length) {
        ++count;
        return rays.Hits(from, direction, length);
    }
    bool ClosedIn(Vec3 from) {
        for (const Vec3 d :
             {Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{-1, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
            if (!Hits(from, d, kFar)) {
                return false;
            }
        }
        return true;
    }
    bool Inside(Vec3 position, Vec3 direction) {
        const Vec3 o = position - direction * kEdge;
        if (!ClosedIn(o)) {
            return false;
        }
        ++count;
        const std::optional<SurfaceHit> back = rays.Cast(o, -direction, kFar);
        return !back || ClosedIn(back->point + direction * (kEdge / 2));
    }
    bool SeenFromBelowOnly(Vec3 p) {
        const Vec3 c{p.x, p.y + kEdge / 2, p.z};
        const Vec3 x{kEdge, 0, 0};
        const Vec3 y{0, kEdge, 0};
        const Vec3 z{0, 0, kEdge};
        return !Hits(c + x, {-1, 0, 0}, kEdge) && !Hits(c - x, {1, 0, 0}, kEdge) &&
               !Hits(c - z, {0, 0, 1}, kEdge) && !Hits(c + z, {0, 0, -1}, kEdge) &&
               !Hits(c + y, {0, -1, 0}, kEdge);
    }
};

// A 5 x 4 x 5 block of voxels, each its own closed cube (inner faces everywhere), with a
// closed cavity and a tunnel through it; optionally two voxels of a cut-out material that
// rays pass through.
SourceMesh Fixture(bool cutouts) {
    std::vector<modelgen::Voxel> voxels;
    for (const modelgen::Voxel& v : modelgen::Block(5, 4, 5)) {
        const bool cavity = v.i == 2 && v.j == 1 && v.k == 2;
        const bool tunnel = v.j == 2 && v.k == 3;
        if (!cavity && !tunnel) {
            voxels.push_back(v);
        }
    }
    SourceMesh mesh = modelgen::VoxelMesh(voxels, kEdge, Vec3{0.0f}, true);
    if (cutouts) {
        for (std::size_t m : {std::size_t{3}, std::size_t{40}}) {
            mesh.materials[m].alphaMode = AlphaMode::Mask;
            mesh.materials[m].diffuse.a = 0.0f;
        }
    }
    return mesh;
}

// Points on a lattice of half voxels over and around the block: inside voxels, in the cavity
// and the tunnel, outside, and on faces and edges, where probes start on a face, run along
// one or end exactly on one. Far more than one batch of rays.
std::vector<Vec3> Points() {
    std::vector<Vec3> points;
    for (int i = -2; i <= 12; ++i) {
        for (int j = -1; j <= 9; ++j) {
            for (int k = -2; k <= 12; ++k) {
                points.push_back(Vec3{static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)} *
                                 (kEdge / 2));
            }
        }
    }
    return points;
}

TEST(SurfaceProbes, BatchesDecideEveryPointAsTestingItAloneWithTheSameRays) {
    for (const bool cutouts : {false, true}) {
        SCOPED_TRACE(cutouts ? "with cut-outs" : "solid");
        const SourceMesh mesh = Fixture(cutouts);
        const SurfaceRaycaster rays(std::make_shared<engine::Mesh>(mesh.mesh), &mesh);
        SurfaceProbes probes(rays, kEdge);
        const std::vector<Vec3> points = Points();
        for (const Vec3 direction : {Vec3{0, 0, 1}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}}) {
            OneByOne alone{rays};
            std::vector<std::uint8_t> inside(points.size(), 7);
            std::uint64_t count = 0;
            probes.Inside(points.data(), points.size(), direction, inside.data(), count);
            std::size_t insideCount = 0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const bool expected = alone.Inside(points[i], direction);
                ASSERT_EQ(inside[i], expected ? 1 : 0) << i;
                insideCount += expected ? 1 : 0;
            }
            EXPECT_EQ(count, alone.count);
            EXPECT_GT(insideCount, 10u);
            EXPECT_LT(insideCount, points.size() / 2);
        }
        OneByOne alone{rays};
        std::vector<std::uint8_t> bottom(points.size(), 7);
        std::uint64_t count = 0;
        probes.SeenFromBelowOnly(points.data(), points.size(), bottom.data(), count);
        std::size_t bottomCount = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const bool expected = alone.SeenFromBelowOnly(points[i]);
            ASSERT_EQ(bottom[i], expected ? 1 : 0) << i;
            bottomCount += expected ? 1 : 0;
        }
        EXPECT_EQ(count, alone.count);
        EXPECT_GT(bottomCount, 10u);
        EXPECT_LT(bottomCount, points.size() - 10);
    }
}

}  // namespace
}  // namespace Kelvane
