// Real .vox files made with MagicaVoxel (versions 150 and 200, with and without scene
// graphs), installed by scripts/setup.sh for tests only.
#include <gtest/gtest.h>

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

TEST(VoxThirdParty, ConvertPassCheckAndSurviveARoundTrip) {
    if (!fs::exists(kFolder / "deer.vox")) {
        GTEST_SKIP() << "run scripts/setup.sh to install the .vox test files";
    }
    engine::LogCapture quiet;
    for (const char* name : {"deer.vox", "extended.vox"}) {
        const ModelAsset first = ConvertOrFail(kFolder / name);
        EXPECT_GT(first.CubeCount(), 100u) << name;
        std::string error;
        auto scene = VoxExporter::Export(first, error);
        ASSERT_TRUE(scene) << error;
        auto bytes = VoxWriter::Write(*scene, error);
        ASSERT_TRUE(bytes) << error;
        const fs::path again = fs::temp_directory_path() / (std::string("cubepaint-roundtrip-") + name);
        ASSERT_TRUE(engine::FileSystem::WriteAtomic(again.string(), bytes->data(), bytes->size()));
        EXPECT_TRUE(ConvertOrFail(again) == first) << name;
        fs::remove(again);
    }
    // A large scene-graph file, resampled to stay small.
    const ModelAsset tree = ConvertOrFail(kFolder / "tree.vox", 40);
    EXPECT_GT(tree.CubeCount(), 100u);
    EXPECT_LE(static_cast<int>(std::lround((tree.boundsMax.x - tree.boundsMin.x) / tree.cubeSize)), 40);
}

}  // namespace
}  // namespace Kelvane
