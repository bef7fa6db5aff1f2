// Real .vox files made with MagicaVoxel (versions 150 and 200, with and without scene
// graphs), installed by scripts/setup.sh for tests only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "voxelizer/Converter.h"
#include "voxelizer/ModelChecker.h"
#include "voxelizer/VoxExporter.h"
#include "voxelizer/VoxWriter.h"

namespace Kelvane {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = "/usr/local/share/cubepaint-testdata/vox-reader";

ModelAsset ConvertOrFail(const fs::path& path, int maxAcross = 0) {
    ConvertSettings s;
    s.voxels.maxAcross = maxAcross;
    std::string error;
    auto model = Converter::Convert(path.string(), s, error);
    EXPECT_TRUE(model) << error;
    if (model) {
        EXPECT_EQ(ModelChecker::Check(*model), std::vector<std::string>{});
    }
    return model.value_or(ModelAsset{});
}

// Exports a model to .vox and converts that file again.
ModelAsset RoundTrip(const ModelAsset& model, const std::string& name) {
    std::string error;
    auto scene = VoxExporter::Export(model, error);
    auto bytes = scene ? VoxWriter::Write(*scene, error) : std::nullopt;
    EXPECT_TRUE(bytes) << error;
    const fs::path again = fs::temp_directory_path() / ("cubepaint-roundtrip-" + name);
    EXPECT_TRUE(bytes && engine::FileSystem::WriteAtomic(again.string(), bytes->data(), bytes->size()));
    ModelAsset back = ConvertOrFail(again);
    fs::remove(again);
    return back;
}

TEST(VoxThirdParty, ConvertPassCheckAndSurviveARoundTrip) {
    if (!fs::exists(kFolder / "deer.vox")) {
        GTEST_SKIP() << "run scripts/setup.sh to install the .vox test files";
    }
    engine::LogCapture quiet;
    for (const char* name : {"deer.vox", "extended.vox"}) {
        const ModelAsset first = ConvertOrFail(kFolder / name);
        EXPECT_GT(first.CubeCount(), 100u) << name;
        EXPECT_TRUE(RoundTrip(first, name) == first) << name;
    }
    // A large scene-graph file, resampled to stay small; the resampled model round-trips too.
    const ModelAsset tree = ConvertOrFail(kFolder / "tree.vox", 40);
    EXPECT_GT(tree.CubeCount(), 100u);
    const engine::Vec3 extent = (tree.boundsMax - tree.boundsMin) / tree.cubeSize;
    EXPECT_LE(std::lround(std::max({extent.x, extent.y, extent.z})), 40);
    // Its leaves hide voxels no ray reaches, which the conversion drops; exported, the voxels
    // they hid come out, so the round trip gives another, still sound, model.
    EXPECT_GT(RoundTrip(tree, "tree.vox").CubeCount(), 100u);
}

}  // namespace
}  // namespace Kelvane
