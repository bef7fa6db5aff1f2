#pragma once
// The converter as a component on the engine: it takes the sampled cubes of one source and
// builds the model tree over the engine's clock, as the game's scene would see it happen:
//
//   sampling frame (Start)   every cube made under the model root and handed to the bucket
//                            of its colour; a new colour opens the next group ("color",
//                            "color1", ...)
//   end of that frame        bottom cubes join their groups; each records (group, child index)
//   + 0.01 s                 every other cube joins its group
//   + 0.2 s                  per group: hidden face quads destroyed, the surface mesh, the
//                            level-of-detail group with "LODObject" and "LODObjectOrg", a box
//                            collider per cube
//   + 1 s                    the ground quad (last child of the root); then the blocks of
//                            each group, grown through sphere overlaps of the cubes' colliders,
//                            and the bottom pairs stored on the model; `finished` is raised
//
// Child order, and with it every cube index, comes from this timeline. ModelBuilder gives
// the same model without the engine; Run() converts on a headless runtime and reads the
// finished tree back as an asset.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Material.h"
#include "engine/core/Mesh.h"
#include "engine/core/Node.h"
#include "persistence/ColoredObjectIndex.h"
#include "voxelizer/ModelAsset.h"
#include "voxelizer/ModelBuilder.h"
#include "voxelizer/SampledModel.h"

namespace Kelvane {

// One colour bucket of the conversion.
struct ColorList {
    engine::Handle<engine::Node> objectInstance;  // the colour group node
    int colorIndex = 0;
    engine::Color thisColor;
    engine::MaterialPtr thisMaterial;  // the bucket's number material
    std::vector<engine::Handle<engine::Node>> objectSameColor;

    void AddNewObject(engine::Node* newObject);
};

class VoxelizationTest final : public engine::ComponentT<VoxelizationTest> {
public:
    // --- set before the first frame ---
    SampledModel sampled;
    BuildSettings settings;
    std::vector<engine::MaterialPtr> numberMaterial;
    std::vector<engine::MaterialPtr> lODMaterial;

    // --- state ---
    std::vector<ColorList> colors;
    int colorCount = 0;
    int currentLODMaterialIndex = 0;
    int blockCount = 0;
    float sizeX = 0;
    float sizeZ = 0;
    std::vector<ColoredObjectIndex> coloredBotCubeIndex;
    engine::Handle<engine::Node> parent;  // the model root
    bool finished = false;
    BuildReport report;  // of the colour fitting

    void Start() override;
    // The finished tree as an asset (call once `finished` holds).
    ModelAsset ToAsset() const;

    // Converts `sampled` on a headless runtime stepping a simulated clock.
    static ModelAsset Run(const SampledModel& sampled, const BuildSettings& settings,
                          BuildReport* report = nullptr);

private:
    engine::Node* CreateCube(const SampledCube& cube, Rgba8 color);
    void HandOver(engine::Node* cube, Rgba8 color, bool bottom);
    void CreateNewColorList(engine::Node* cube, engine::Color currentColor, bool bottom, int colorIndex);
    engine::Task SetParent(engine::Node* group, engine::Node* child);
    engine::Task SetParentInViCube(engine::Node* group, int colorIndex, engine::Node* child);
    engine::Task WaitCombine(engine::Node* group, engine::MaterialPtr material, float timeDelay);
    void CombineMesh(engine::Node& group, const engine::MaterialPtr& material);
    void CreateLodGroup(engine::Node& group, const engine::MeshPtr& mesh);
    engine::Task DisableOriginalMesh();
    engine::Task WaitCreateBlock();
    void AddToBlock(engine::Node* cube, std::vector<engine::Node*>& blocks);

    // The sweeps' order of each cube's visible faces, which the cube's own set does not keep.
    std::unordered_map<const engine::Node*, std::size_t> sampledOf_;
};

}  // namespace Kelvane
