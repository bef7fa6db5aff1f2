#pragma once
// One cube of a model. The cube's node has a full cube mesh whose renderer stays disabled in
// play; its child 0 is the faces node holding up to six face quads ("top", "bottom", "left",
// "right", "forward", "back"), inactive until the cube is painted.
//
//   unprepared --InitialSetting--> prepared (coloured, renderers on colorMaterial)
//              --ActiveObject----> painted  (hasColored, faces node active)
//   painted --merged by its group--> faces node inactive, drawn by the group's merged mesh
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Material.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "painting/FaceDirections.h"

namespace Kelvane {

class CubeController final : public engine::ComponentT<CubeController> {
public:
    // --- written by the converter ---
    engine::Handle<engine::Node> currentBlockObject;  // the bomb block the cube belongs to
    int colorIndex = 0;                               // sibling index of its colour group
    engine::Color color;                              // the cube's true colour
    engine::Vec3 visibleFace{0.0f};                   // unit axis of one side seen from outside
    FaceDirections visibleFaces;                      // every side seen from outside

    // --- run-time state ---
    engine::MaterialPropertyBlock materialPropertyBlock;  // the block last applied
    bool hasChangeColor = false;
    bool isCurrentRender = false;
    bool hasColored = false;
    bool hasActiveBlock = false;
    engine::Handle<engine::Node> faces;  // child 0, taken on creation

    // Prepares the cube for play: coloured once, whatever calls it again.
    void InitialSetting();
    // Colours the k face quads and then the cube's own renderer (k + 1 in all) through
    // property blocks on the painting controller's shared colorMaterial.
    void ChangeColor(engine::Color colorChange);
    // Shows the cube as painted; its own renderer stays disabled, the face quads draw it.
    void ActiveObject();
    // Makes `currentBlock` the cube's block and adds the cube to that block's list.
    void SetCurrentBlock(engine::Node* currentBlock);
    // A bomb lands on this cube: marks it bombed and paints its whole block in the colour
    // group's current colour. A cube without a block is only marked.
    void ActiveBlock();
    // Converter only: destroys the face quads whose side is not in visibleFaces. Quads with
    // other names stay. The destruction is deferred to the end of the frame.
    void FindVisibleFace();
    // Completion rebuild: remembers whether the faces node showed, then hides the cube;
    // EndRebuild shows the faces node again exactly when it did. The cube's own renderer is
    // off after both.
    void StartRebuild();
    void EndRebuild();

    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void ColorRenderer(engine::Node& node, engine::Color colorChange, const engine::MaterialPtr& material);
};

}  // namespace Kelvane
