#pragma once
// One colour group of a model: the bookkeeping of which of its cubes are still unpainted
// and of its entry in the save record. So far this holds what painting a cube, restoring
// saved progress and completing the group need; the palette button, the zoom switch, mesh
// merging and the completion rebuild come with the rest of the colour groups.
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "persistence/ColoredObject.h"

namespace Kelvane {

class ColorController final : public engine::ComponentT<ColorController> {
public:
    // Replayed cubes merged into one mesh at a time during the completion replay.
    static constexpr int kRebuildBatch = 150;

    int cubeRemain = 0;
    engine::Color originalColor;  // from the model asset
    engine::Color currentColor;   // (0, 0, 0, 0): none set yet
    int colorIndex = 0;
    bool showRemain = false;
    // Painted cubes waiting to be merged into one combined mesh.
    std::vector<engine::Handle<engine::Node>> coloredObject;
    // Unpainted cubes; filled with every cube by the converter, only shrinks in play.
    std::vector<engine::Handle<engine::Node>> listCubeRemains;
    std::vector<engine::Handle<engine::Node>> tempMeshObjects;
    // This visit's paints; while saved progress is re-applied, the saved list.
    std::optional<std::vector<int>> paintedObject;
    bool first = true;
    bool startCombineMesh = false;
    int count = 0;
    int combineMeshCount = 0;  // 0 before set-up
    int originalCubeCount = 0;
    int cubeCount = 0;
    bool bePainted = false;
    ColoredObject currentColoredObject;  // cached copy of the record entry
    bool isActiveLOD = true;
    // The completion replay: cubes shown since the last merge of full cube meshes.
    std::vector<engine::Handle<engine::Node>> cubeRebuilds;
    int rebuildCount = 0;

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
    int ShowRemain();
    // Merges the listed cubes (at least one) into a new "newMesh" node under the group: their
    // visible face quads, or with `isFullRender` their full cube meshes.
    engine::Node* CombineMesh(const std::vector<engine::Handle<engine::Node>>& objectCombine,
                              bool isFullRender);
    // The completion replay: hides the group, shows its cubes back one by one, restores it.
    void StartRebuild();
    void EndRebuild();
    void RebuildCube(engine::Node* cube);

    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    int SiblingIndex() const { return GetNode()->GetSiblingIndex(); }
    // The record entry at this group's sibling index, or null when the record has none.
    ColoredObject* StoredEntry() const;
};

}  // namespace Kelvane
