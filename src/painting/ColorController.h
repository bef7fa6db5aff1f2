#pragma once
// One colour group of a model: which of its cubes are still unpainted, its entry in the save
// record, the colour its cubes are shown in, how it is drawn (merged batches of painted
// cubes, the numbered or far-view surface, one mesh once complete) and its part of the
// completion rebuild.
//
// Drawing by state:
//   unpainted        the surface through the level-of-detail group: "LODObjectOrg" (numbers)
//                    when zoomed in, "LODObject" (far view) when zoomed out
//   partly painted   the same, plus the face quads of painted cubes waiting for a merge and
//                    the "newMesh" nodes of earlier merges
//   complete         the group node's own mesh in currentColor; level of detail off, every
//                    child's renderer off
//
// Painting, frame by frame (threshold combineMeshCount, 50 by default):
//   frame N     the cube that brings count to the threshold raises startCombineMesh
//   N, N+1 ...  while a finger touches the screen the waiting list keeps growing
//   first frame without touches  Update merges every waiting cube into one "newMesh" node
//
// Rebuild (events of the painting controller): RebuildModel -> StartRebuild hides the group;
// the replay calls RebuildCube for each of its cubes in painting order, merging every 150
// and switching to the group mesh after the last; EndRebuild restores what was drawn before.
// A group acts on RebuildCube only between its StartRebuild and EndRebuild, so a replay that
// outlives its rebuild cannot touch this group or a group of a model opened later.
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/render/LODGroup.h"
#include "persistence/ColoredObject.h"

namespace Kelvane {

class ColorButtonController;

class ColorController final : public engine::ComponentT<ColorController> {
public:
    // Cubes merged into one mesh per batch during the rebuild's replay.
    static constexpr int kRebuildBatch = 150;

    engine::Handle<ColorButtonController> thisColorBtnController;  // set when the palette is built
    // Children at set-up; lowered only by CheckReplaceMesh.
    int cubeRemain = 0;
    engine::Color originalColor;  // from the model asset
    engine::Color currentColor;   // (0, 0, 0, 0): none set yet
    int colorIndex = 0;
    bool showRemain = false;  // the selected colour, its count on screen
    // Painted cubes waiting to be merged into one combined mesh.
    std::vector<engine::Handle<engine::Node>> coloredObject;
    // Unpainted cubes; filled with every cube by the converter, only shrinks in play.
    std::vector<engine::Handle<engine::Node>> listCubeRemains;
    // Cubes replayed since the last merge of the rebuild.
    std::vector<engine::Handle<engine::Node>> cubeRebuilds;
    // Merged nodes made while painting; destroyed when the group completes.
    std::vector<engine::Handle<engine::Node>> tempMeshObjects;
    // This visit's paints; while saved progress is re-applied, the saved list.
    std::optional<std::vector<int>> paintedObject;
    bool first = true;
    bool startCombineMesh = false;
    int count = 0;             // cubes added to coloredObject since the last merge
    int rebuildCount = 0;      // cubes added to cubeRebuilds since the last merge
    int combineMeshCount = 0;  // 0 before set-up
    int cubeCount = 0;         // countdown of cubes still to replay
    int originalCubeCount = 0;
    bool bePainted = false;
    ColoredObject currentColoredObject;  // cached copy of the record entry
    bool isActiveLOD = true;
    engine::Handle<engine::LODGroup> lodGroup;

    // Records that `objectRemove`, a cube of this group, is painted; completes the group when
    // it was the last unpainted one.
    void RemoveFromList(engine::Node* objectRemove, bool isLoadData, bool checkCombineMesh);
    // Re-applies a saved entry while the model is being set up.
    void LoadData(const ColoredObject& coloredObj);
    // Shows the group in `colorChange` (or its true colour) and records it.
    void ChangeColor(bool isOriginal, engine::Color colorChange);
    // Colours the renderer of `objectChange`, or of the group node when null.
    void ChangeMaterialAndColor(engine::Color colorChange, bool changeMaterial, engine::Node* objectChange);
    // The group becomes complete and is drawn as one mesh.
    void ReplaceMesh(bool replaceByLoad, bool removeFromPlayer);
    void CheckReplaceMesh();
    // Marks the group selected and returns its number of unpainted cubes.
    int ShowRemain();
    // The first unpainted cube, or null when the group is complete.
    engine::Node* CubeLeft() const;

    // Merges the listed cubes into a new "newMesh" child of the first cube's parent, tinted
    // currentColor: their active face quads (painting) or their whole cube meshes (rebuild).
    // The faces nodes of the merged cubes are deactivated, with full render also their
    // renderers disabled. Null for an empty list.
    engine::Node* CombineMesh(const std::vector<engine::Handle<engine::Node>>& objectCombine,
                              bool isFullRender);
    // Camera zoom handlers: level 1 (numbers) or level 2 (far view) while the level of
    // detail is on.
    void ZoomIn();
    void ZoomOut();

    // Rebuild handlers and the replay of one cube.
    void StartRebuild();
    void EndRebuild();
    void RebuildCube(engine::Node* cube);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    int SiblingIndex() const { return GetNode()->GetSiblingIndex(); }
    // The record entry at this group's sibling index, or null when the record has none.
    ColoredObject* StoredEntry() const;
    engine::LODGroup* Lod();
    void ForceLevel(int level);
    void Subscribe();
    void Unsubscribe();

    bool subscribed_ = false;
    bool rebuilding_ = false;  // between StartRebuild and EndRebuild
};

}  // namespace Kelvane
