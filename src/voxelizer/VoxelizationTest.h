#pragma once
// The converter as a component on the engine: it takes the sampled cubes of one source and
// builds the model tree over the engine's clock, as the game's scene would see it happen:
//
//   sampling frame (Start)   every cube made under the model root and handed to the bucket
//                            of its colour; a new colour opens the next group ("color",
//                            "color1", ...)
//   end of that frame        bottom cubes join their groups, in hand-over order; each records
//                            (group, child index)
//   + 0.01 s                 every other cube joins its group, in hand-over order
//   + 0.2 s                  per group: hidden face quads destroyed, the surface mesh, the
//                            level-of-detail group with "LODObject" and "LODObjectOrg", a box
//                            collider per cube
//   + 1 s                    the ground quad (last child of the root); then the blocks of
//                            each group, grown through sphere overlaps of the cubes' colliders,
//                            and the bottom pairs stored on the model; `finished` is raised
//
// The hand-over queues each cube's move; one task per kind of move makes them all, in the
// order one task per cube would (all of them wake in the same frame, in start order), so a
// conversion of a million cubes keeps a million coroutines off the scheduler. A cube is made
// with only the face quads of the sides it was found from, the quads the +0.2 s step would
// keep; the others would only be made to be destroyed.
//
// Child order, and with it every cube index, comes from this timeline. ModelBuilder gives
// the same model without the engine; Run() converts on a headless runtime and reads the
// finished tree back as an asset.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Material.h"
#include "engine/core/Mesh.h"
#include "engine/core/Node.h"
#include "persistence/ColoredObjectIndex.h"
#include "voxelizer/ModelAsset.h"
#include "voxelizer/ModelBuilder.h"
#include "voxelizer/Progress.h"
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
    // Told how far each long step of the timeline is: making the cubes, meshing the groups,
    // growing the blocks.
    Progress progress;
    static constexpr std::size_t kProgressStep = 4096;
    PhaseTimes phases;

    void Start() override;
    // The finished tree as an asset (call once `finished` holds).
    ModelAsset ToAsset() const;

    // Converts `sampled` on a headless runtime stepping a simulated clock.
    // `phases` gets the time of each step of the timeline.
    static ModelAsset Run(SampledModel sampled, const BuildSettings& settings, BuildReport* report = nullptr,
                          Progress progress = {}, PhaseTimes* phases = nullptr);

private:
    engine::Node* CreateCube(const SampledCube& cube, Rgba8 color);
    void HandOver(engine::Node* cube, Rgba8 color, bool bottom);
    void CreateNewColorList(engine::Node* cube, engine::Color currentColor, bool bottom, int colorIndex);
    void QueueMove(engine::Node* group, int colorIndex, engine::Node* cube, bool bottom);
    void SetParent(engine::Node* group, engine::Node* child);
    void SetParentInViCube(engine::Node* group, int colorIndex, engine::Node* child);
    engine::Task SetParents();
    engine::Task SetParentInViCubes();
    engine::Task WaitCombine(engine::Node* group, engine::MaterialPtr material, float timeDelay);
    void CombineMesh(engine::Node& group, const engine::MaterialPtr& material);
    void CreateLodGroup(engine::Node& group, const engine::MeshPtr& mesh);
    engine::Task DisableOriginalMesh();
    engine::Task WaitCreateBlock();
    void CreateBlocks(engine::Node& group, const engine::MaterialPtr& material);

    std::size_t SampledIndexOf(const engine::Node& cube) const;

    struct Move {
        engine::Node* group;
        int colorIndex;
        engine::Node* cube;
    };
    std::size_t groupsMeshed_ = 0;
    std::vector<Move> bottomMoves_;  // hand-over order
    std::vector<Move> moves_;
    // The sweeps' order of each cube's visible faces, which the cube's own set does not keep:
    // (cube, sampled index), sorted by cube.
    std::vector<std::pair<const engine::Node*, std::size_t>> sampledOf_;
};

}  // namespace Kelvane
