/*
 * Checks the model descriptions in the model directory as data. Both tests start from packs.txt,
 * turn a listed name into NAME.txt, parse it to a grid and measure what its surface shows. The
 * first bounds the size and colours of each listed model, and the second compares the list with
 * the directory and holds the opening model to tighter limits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "modelgen/ModelSource.h"
#include "modelgen/PackList.h"
#include "modelgen/Surface.h"

namespace modelgen {
namespace {

const std::filesystem::path kModels = CUBEPAINT_MODELS_DIR;

PackList BundledPacks() {
    std::ifstream in(kModels / "packs.txt");
    std::stringstream text;
    text << in.rdbuf();
    return PackList::Parse(text.str());
}

TEST(BundledModelsTest, EveryModelParsesAndIsPlayableInSize) {
    // The loop may range over a member of a temporary, because binding the member keeps the whole
    // PackList alive until the loop ends.
    for (const auto& pack : BundledPacks().packs) {
        for (const auto& model : pack.models) {
            SCOPED_TRACE(model.name);
            VoxelGrid grid = ModelSource::ParseFile(kModels / (model.name + ".txt"));
            Surface surface(grid);
            int cubes = static_cast<int>(surface.VisibleVoxels().size());
            EXPECT_GE(cubes, 500);
            EXPECT_LE(cubes, 10000);
            EXPECT_GE(surface.VisibleColorCount(), 4);
            EXPECT_LE(surface.VisibleColorCount(), 24);
            // A colour stays in the palette even if later statements cover it or its voxels are
            // enclosed, so only equal counts prove that it can be seen.
            EXPECT_EQ(surface.VisibleColorCount(), static_cast<int>(grid.palette.size()))
                << "a defined colour never shows";
        }
    }
}

TEST(BundledModelsTest, PacksListEveryDescriptionOnceInBothFormatsWithAGentleStart) {
    PackList list = BundledPacks();
    // This must stop the test on failure, since packs[0] is indexed further down.
    ASSERT_EQ(list.packs.size(), 3u);
    std::set<std::string> listed;
    std::set<PackList::Format> formats;
    for (const auto& pack : list.packs) {
        for (const auto& model : pack.models) {
            listed.insert(model.name);
            formats.insert(model.format);
        }
    }
    std::set<std::string> described;
    for (const auto& entry : std::filesystem::directory_iterator(kModels)) {
        if (entry.path().extension() == ".txt" && entry.path().filename() != "packs.txt") {
            described.insert(entry.path().stem().string());
        }
    }
    // Comparing sets catches a listed name without a description as well as a description that no
    // pack lists. A set would hide a name listed twice, but PackList::Parse rejects that itself.
    EXPECT_EQ(listed, described);
    EXPECT_GE(listed.size(), 8u);
    EXPECT_EQ(formats.size(), 2u);

    Surface first(ModelSource::ParseFile(kModels / (list.packs[0].models[0].name + ".txt")));
    EXPECT_LT(first.VisibleVoxels().size(), 1500u);
    EXPECT_LE(first.VisibleColorCount(), 5);
}

}  // namespace
}  // namespace modelgen
