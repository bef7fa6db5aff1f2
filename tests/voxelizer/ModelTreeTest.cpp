/*
 * Builds small voxel models in memory and checks the node trees made from them against the asset
 * they came from, field by field and vertex by vertex. SmallAsset and Materials supply the input,
 * and ExpectMergeOfQuads and FacingOf recompute geometry from the placed nodes so that meshes can
 * be compared with it. The first test fixes the child order inside a group, the second checks that
 * a copied tree refers to its own nodes, and the last two go through files on disk and
 * ModelLibrary. The asset must pass ModelChecker before its tree is inspected, because the later
 * checks index children by numbers stored in the asset.
 */
#include "voxelizer/ModelTreeBuilder.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <map>

#include "engine/core/FileSystem.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/CombineMeshes.h"
#include "engine/render/LODGroup.h"
#include "painting/BlockOfCube.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/Model.h"
#include "voxelizer/ModelAssetReader.h"
#include "voxelizer/ModelAssetWriter.h"
#include "voxelizer/ModelBuilder.h"
#include "voxelizer/ModelChecker.h"
#include "voxelizer/ModelLibrary.h"

namespace Kelvane {
namespace {

using engine::Node;
using engine::Vec3;

// Two colours: a's cubes form two blocks (one bottom cube first), b one cube.
ModelAsset SmallAsset() {
    // Two clearly different colours, so the build gives two groups. The tests rely on that count
    // when they index the materials by group.
    const Rgba8 a{200, 40, 40, 255};
    const Rgba8 b{40, 40, 200, 255};
    SampledModel s;
    s.cubeSize = 0.5f;
    s.min = Vec3(-1, 0, -0.5f);
    s.max = Vec3(1, 1, 0.5f);
    s.sizeX = 2;
    s.sizeZ = 1;
    // The first face in the list becomes the cube's single visible face and the whole list its set
    // of visible faces, so the list must not be empty: front() on an empty vector is undefined.
    auto cube = [](Vec3 p, Rgba8 c, std::vector<Vec3> faces, bool bottom = false) {
        return SampledCube{p, c, faces.front(), FaceList(faces), bottom};
    };
    // With a cube size of 0.5, the a cubes at x 0.5 and 0 are one cube apart and touch, while the
    // one at -0.75 is 1.5 cubes from its nearest neighbour and so forms a block of its own. The
    // bottom cube is given third here, yet the tree test expects its index as {0, 0}, so the input
    // order differs from the built order on purpose.
    s.cubes = {cube({0.5f, 0.25f, 0}, a, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}),
               cube({0, 0.75f, 0}, b, {{0, 0, -1}, {-1, 0, 0}}), cube({0, 0.25f, 0}, a, {{0, -1, 0}}, true),
               cube({-0.75f, 0.25f, 0}, a, {{0, 1, 0}})};
    BuildSettings settings;
    settings.modelName = "Small";
    return ModelBuilder::Build(s, settings);
}

// One number material for each of SmallAsset's two groups, since the tree test reads
// numberMaterials[g], and a single far view material that both groups share.
ModelTreeMaterials Materials() {
    ModelTreeMaterials m;
    m.model.colorMaterial = engine::Material::Create("color");
    m.model.numberMaterials = {engine::Material::Create("number1"), engine::Material::Create("number2")};
    m.model.farViewMaterials = {engine::Material::Create("farView1")};
    return m;
}

// The pointers are borrowed from the node, so the list is good only while the tree lives and its
// children stay as they are.
std::vector<Node*> Children(const Node& n) {
    std::vector<Node*> out;
    for (std::size_t i = 0; i < n.ChildCount(); ++i) {
        out.push_back(n.GetChild(i));
    }
    return out;
}

// The group's surface is what merging its cubes' placed face quads gives, on the cubes' sides
// (the quads themselves sit a hair outside).
void ExpectMergeOfQuads(const engine::Mesh& mesh, const std::vector<const Node*>& cubes, float cubeSize) {
    // A quad sits kPaintedFaceLift cube sizes from the cube's centre and the cube's side half a
    // cube size from it; this is the gap between the two.
    const float lift = (ModelTreeBuilder::kPaintedFaceLift - 0.5f) * cubeSize;
    std::vector<engine::CombineInstance> parts;
    for (const Node* cube : cubes) {
        // Child 0 of a cube is its "faces" node. Cubes and quads are taken in child order, and
        // since the indices are compared exactly below, the surface must have been merged in that
        // same order.
        for (const Node* quad : Children(*cube->GetChild(0))) {
            parts.push_back({quad->GetComponent<engine::MeshFilter>()->mesh, quad->LocalToWorld()});
        }
    }
    const auto merged = engine::CombineMeshes(parts);
    // Stops here when the sizes differ, because the loop below reads both meshes with one index.
    // The assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(mesh.positions.size(), merged->positions.size());
    EXPECT_EQ(mesh.indices, merged->indices);
    EXPECT_EQ(mesh.uvs, merged->uvs);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        // Pushing the surface vertex out along its normal by the gap must land on the quad's
        // vertex. The tolerance absorbs float rounding from the transforms.
        EXPECT_LT(glm::length(mesh.positions[i] + merged->normals[i] * lift - merged->positions[i]), 1e-5f)
            << i;
        EXPECT_LT(glm::length(mesh.normals[i] - merged->normals[i]), 1e-5f) << i;
    }
}

// Where the quad's front (-z in its own space) points once placed in the model.
Vec3 FacingOf(const Node& quad) {
    // The fourth component is 0, so the matrix turns and scales the direction but does not move
    // it.
    return glm::normalize(Vec3(quad.LocalToWorld() * engine::Vec4(0, 0, -1, 0)));
}

TEST(ModelTree, AssetBuildsTheTreeTheGamePlays) {
    const ModelAsset asset = SmallAsset();
    // A broken asset would make the index lookups below meaningless, so the test ends here if the
    // checker has anything to say.
    ASSERT_TRUE(ModelChecker::Check(asset).empty());
    const ModelTreeMaterials materials = Materials();
    const auto tree = ModelTreeBuilder::Build(asset, materials);
    EXPECT_EQ(tree->Name(), "Small");
    const auto* model = tree->GetComponent<Model>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->numberOfCubeEachSetting, 200);
    // One entry, as one cube of the sample is marked as bottom.
    EXPECT_EQ(model->coloredBotCubeIndex, (std::vector<ColoredObjectIndex>{{0, 0}}));

    // One child for each group, in asset order, and the ground after them.
    ASSERT_EQ(tree->ChildCount(), asset.groups.size() + 1);
    for (std::size_t g = 0; g < asset.groups.size(); ++g) {
        SCOPED_TRACE(g);
        const AssetGroup& ag = asset.groups[g];
        const Node& group = *tree->GetChild(g);
        EXPECT_EQ(group.Name(), ag.name);
        const auto* color = group.GetComponent<ColorController>();
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->colorIndex, static_cast<int>(g));
        EXPECT_EQ(color->originalColor, ag.originalColor);
        const std::vector<Node*> kids = Children(group);
        // A group's children are its cubes, then the two LOD nodes, then its blocks. Three cubes
        // in two blocks give 3 + 2 + 2 = 7 children, with the LOD nodes at 3 and 4 and the blocks
        // at 5 and 6. The lookups below depend on this order.
        ASSERT_EQ(kids.size(), ag.cubes.size() + 2 + ag.blocks.size());
        ASSERT_EQ(color->listCubeRemains.size(), ag.listCubeRemains.size());
        for (std::size_t i = 0; i < ag.listCubeRemains.size(); ++i) {
            // The asset stores child indices within the group; the component must hold references
            // to those very nodes.
            EXPECT_EQ(color->listCubeRemains[i].Get(), kids[static_cast<std::size_t>(ag.listCubeRemains[i])]);
        }
        std::size_t quads = 0;
        for (std::size_t c = 0; c < ag.cubes.size(); ++c) {
            const AssetCube& ac = ag.cubes[c];
            const Node& cube = *kids[c];
            const auto* cc = cube.GetComponent<CubeController>();
            ASSERT_NE(cc, nullptr);
            EXPECT_EQ(cc->colorIndex, static_cast<int>(g));
            EXPECT_EQ(cc->color, ac.color);
            EXPECT_EQ(cc->visibleFace, ac.visibleFace);
            EXPECT_EQ(cc->visibleFaces.size(), ac.visibleFaces.size());
            // The asset counts blocks from 0 within the group, so the cubes and the two LOD nodes
            // are skipped to reach the block's node.
            EXPECT_EQ(cc->currentBlockObject.Get(),
                      kids[ag.cubes.size() + 2 + static_cast<std::size_t>(ac.block)]);
            EXPECT_NE(cube.GetComponent<engine::BoxCollider>(), nullptr);
            // The cube's own renderer starts disabled and its faces node inactive, so neither
            // draws in a freshly built tree.
            EXPECT_FALSE(cube.GetComponent<engine::MeshRenderer>()->Enabled());
            EXPECT_EQ(cube.Position(), ac.position);
            const Node& faces = *cube.GetChild(0);
            EXPECT_EQ(faces.Name(), "faces");
            EXPECT_FALSE(faces.ActiveSelf());
            // keptFaces is a bit mask with one quad for each set bit; a mask with three bits set
            // means three children.
            ASSERT_EQ(faces.ChildCount(), static_cast<std::size_t>(std::popcount(ac.keptFaces)));
            for (const Node* quad : Children(faces)) {
                // The quad's name is what tells which direction it stands for; the position and
                // facing checks then use that direction.
                const auto kind = std::find_if(kFaceQuads.begin(), kFaceQuads.end(),
                                               [&](const FaceQuad& f) { return quad->Name() == f.name; });
                ASSERT_NE(kind, kFaceQuads.end()) << quad->Name();
                // A face that was kept must also be listed as visible, though the visible list may
                // hold more than the kept ones.
                EXPECT_TRUE(cc->visibleFaces.Contains(kind->direction)) << quad->Name();
                EXPECT_LT(glm::length(FacingOf(*quad) - kind->direction), 1e-5f) << quad->Name();
                // The quad's centre lies straight out from the cube's centre, by the lift times
                // the cube size.
                EXPECT_LT(
                    glm::length(quad->Position() - (ac.position + kind->direction * asset.cubeSize *
                                                                      ModelTreeBuilder::kPaintedFaceLift)),
                    1e-5f);
                // Compares the mesh handle, so the quads must share the one unit quad instead of
                // each having its own.
                EXPECT_EQ(quad->GetComponent<engine::MeshFilter>()->mesh, engine::Mesh::Quad());
            }
            // Summed over the group to predict its surface: two triangles for each quad.
            quads += faces.ChildCount();
        }
        const Node& far = *kids[ag.cubes.size()];
        const Node& org = *kids[ag.cubes.size() + 1];
        EXPECT_EQ(far.Name(), "LODObject");
        EXPECT_EQ(org.Name(), "LODObjectOrg");
        const auto* groupRenderer = group.GetComponent<engine::MeshRenderer>();
        EXPECT_FALSE(groupRenderer->Enabled());
        // Indexed by group, so this needs at least as many number materials as the asset has
        // groups.
        EXPECT_EQ(groupRenderer->sharedMaterial, materials.model.numberMaterials[g]);
        EXPECT_EQ(org.GetComponent<engine::MeshRenderer>()->sharedMaterial,
                  materials.model.numberMaterials[g]);
        EXPECT_EQ(far.GetComponent<engine::MeshRenderer>()->sharedMaterial,
                  materials.model.farViewMaterials[0]);
        const engine::MeshPtr surface = group.GetComponent<engine::MeshFilter>()->mesh;
        EXPECT_EQ(surface->TriangleCount(), 2 * quads);
        ExpectMergeOfQuads(*surface,
                           {kids.begin(), kids.begin() + static_cast<std::ptrdiff_t>(ag.cubes.size())},
                           asset.cubeSize);
        // Both LOD nodes must hold the group's own surface mesh, not an equal copy.
        EXPECT_EQ(far.GetComponent<engine::MeshFilter>()->mesh, surface);
        EXPECT_EQ(org.GetComponent<engine::MeshFilter>()->mesh, surface);
        const auto& lods = group.GetComponent<engine::LODGroup>()->GetLODs();
        ASSERT_EQ(lods.size(), 3u);
        EXPECT_EQ(lods[1].screenRelativeTransitionHeight, 0.0001f);
        EXPECT_EQ(lods[2].screenRelativeTransitionHeight, 0.0f);
        // The level order is the reverse of the child order: LODObjectOrg is drawn down to a
        // relative height of 0.0001, and LODObject, the earlier child, takes over below that.
        EXPECT_EQ(lods[1].renderers.front().Get(), org.GetComponent<engine::MeshRenderer>());
        EXPECT_EQ(lods[2].renderers.front().Get(), far.GetComponent<engine::MeshRenderer>());
        for (std::size_t b = 0; b < ag.blocks.size(); ++b) {
            const Node& block = *kids[ag.cubes.size() + 2 + b];
            EXPECT_EQ(block.Name(), ag.blocks[b].name);
            const auto* boc = block.GetComponent<BlockOfCube>();
            ASSERT_NE(boc, nullptr);
            ASSERT_EQ(boc->cubeInBlock.size(), ag.blocks[b].cubeInBlock.size());
            std::vector<const Node*> members;
            for (std::size_t i = 0; i < boc->cubeInBlock.size(); ++i) {
                // cubeInBlock holds child indices within the group, and cubes come first among the
                // children, so an index leads straight to the cube. The members keep the block's
                // order because the merge below depends on it.
                members.push_back(kids[static_cast<std::size_t>(ag.blocks[b].cubeInBlock[i])]);
                EXPECT_EQ(boc->cubeInBlock[i].Get(), members.back());
            }
            ExpectMergeOfQuads(*block.GetComponent<engine::MeshFilter>()->mesh, members, asset.cubeSize);
            const auto* renderer = block.GetComponent<engine::MeshRenderer>();
            EXPECT_FALSE(renderer->Enabled());
            // A block starts with its renderer off and a fully transparent colour, so switching
            // the renderer on alone would show nothing.
            EXPECT_EQ(renderer->EffectiveColor(), engine::Color(0, 0, 0, 0));
        }
    }
    const Node& ground = *tree->GetChild(tree->ChildCount() - 1);
    EXPECT_EQ(ground.Name(), "ground");
    EXPECT_EQ(ground.GetComponent<ColorController>(), nullptr);
    // The quad's front is -z in its own space, so the ground must have been turned to face up.
    EXPECT_LT(glm::length(FacingOf(ground) - Vec3(0, 1, 0)), 1e-5f);
    const engine::Bounds b = ground.GetComponent<engine::MeshFilter>()->mesh->ComputeBounds();
    // Taking the ground's position off leaves half its extent on each axis. The absolute value is
    // needed because the turn can flip a sign.
    const Vec3 corner = Vec3(ground.LocalToWorld() * engine::Vec4(b.max, 1)) - ground.Position();
    // The ground is 1.2 times the model's footprint: x runs from -1 to 1, which gives 2.4, and z
    // from -0.5 to 0.5, which gives 1.2.
    EXPECT_NEAR(std::abs(corner.x) * 2, 1.2f * 2, 1e-5f);
    EXPECT_NEAR(std::abs(corner.z) * 2, 1.2f * 1, 1e-5f);
}

// Checks that the references held by components are moved over to the copy's nodes. If they still
// pointed into the template, IsChildOf(copy) would be false, and playing the copy would change the
// template.
TEST(ModelTree, InstantiatedCopyPointsAtItsOwnNodes) {
    engine::Runtime rt{0.1};
    const auto tree = ModelTreeBuilder::Build(SmallAsset(), Materials());
    Node* copy = rt.ActiveScene().Instantiate(*tree);
    const Node& group = *copy->GetChild(0);
    const auto* cube = group.GetChild(0)->GetComponent<CubeController>();
    EXPECT_EQ(cube->faces.Get(), group.GetChild(0)->GetChild(0));
    ASSERT_NE(cube->currentBlockObject.Get(), nullptr);
    EXPECT_TRUE(cube->currentBlockObject->IsChildOf(copy));
    const auto* block = cube->currentBlockObject->GetComponent<BlockOfCube>();
    EXPECT_TRUE(block->cubeInBlock.front()->IsChildOf(copy));
    EXPECT_TRUE(group.GetComponent<ColorController>()->listCubeRemains.front()->IsChildOf(copy));
}

class ModelLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("cubepaint-library-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "models/pack");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ModelLibraryTest, LoadsByResourcePathOnceAndNamesThePathOfWhatCannotLoad) {
    // The file is saved with its extension, but the library is asked for the path without it,
    // relative to the folder it was given.
    ASSERT_TRUE(ModelAssetWriter::Save(SmallAsset(), (dir / "models/pack/small.model").string()));
    const std::string garbage = "CUBEPMDL not really";
    ASSERT_TRUE(engine::FileSystem::WriteAtomic((dir / "models/pack/bad.model").string(), garbage.data(),
                                                garbage.size()));
    ModelLibrary library(dir.string(), Materials());
    std::string error;
    const Node* small = library.Load("models/pack/small", error);
    ASSERT_NE(small, nullptr) << error;
    EXPECT_EQ(small->Name(), "Small");
    // The same pointer must come back, so a second load reuses the tree instead of building
    // another.
    EXPECT_EQ(library.Load("models/pack/small", error), small);

    // Each path is paired with a piece of the reason expected for it: no file, a file that is not
    // a model, a path that climbs out of the folder, and an absolute path.
    const std::map<std::string, std::string> bad{
        {"models/pack/missing", "missing.model"},
        {"models/pack/bad", "bad.model"},
        {"../outside/small", "leaves the resource folder"},
        {"/etc/passwd", "not relative"},
    };
    for (const auto& [path, says] : bad) {
        SCOPED_TRACE(path);
        // Cleared so that the message of the case before cannot satisfy the checks below.
        error.clear();
        EXPECT_EQ(library.Load(path, error), nullptr);
        EXPECT_NE(error.find("'" + path + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
}

// The build converts every bundled model (and checks it); each must also load as a tree.
TEST(BundledModels, EveryConvertedModelPassesCheckAndLoads) {
    const std::filesystem::path models = std::filesystem::path(CUBEPAINT_ASSETS_BUILD_DIR) / "models";
    ASSERT_TRUE(std::filesystem::is_directory(models));
    ModelLibrary library(CUBEPAINT_ASSETS_BUILD_DIR, Materials());
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(models)) {
        // The folder may hold other files and directories; only those with the model extension
        // count.
        if (entry.path().extension() != ModelLibrary::kExtension) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        std::string error;
        const std::optional<ModelAsset> asset = ModelAssetReader::Load(entry.path().string(), error);
        ASSERT_TRUE(asset) << error;
        EXPECT_EQ(ModelChecker::Check(*asset), std::vector<std::string>{});
        // Turns the file path into what Load expects: relative to the build folder, without
        // extension and with forward slashes, such as "models/pack/small" for
        // models/pack/small.model.
        std::filesystem::path resource = entry.path().lexically_relative(CUBEPAINT_ASSETS_BUILD_DIR);
        resource.replace_extension();
        const Node* tree = library.Load(resource.generic_string(), error);
        ASSERT_NE(tree, nullptr) << error;
        EXPECT_EQ(tree->ChildCount(), asset->groups.size() + 1);
        ++count;
    }
    // Without this, an empty folder would pass, as the loop would check nothing. Adding or
    // removing a bundled model means changing the number.
    EXPECT_EQ(count, 10);
}

}  // namespace
}  // namespace Kelvane
