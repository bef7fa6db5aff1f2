#pragma once
// Builds model asset trees in code, in the shape the converter makes: a root with Model,
// colour groups of cubes (each cube with an inactive faces node of face quads), optional
// trailing non-cube nodes per group, and the ground quad last. Used where no converted
// asset is at hand: the headless run, tests and benchmarks.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Material.h"
#include "engine/core/Node.h"
#include "persistence/ColoredObjectIndex.h"

namespace Kelvane {

struct ModelShape {
    explicit ModelShape(std::vector<int> cubes, int faces = 3, int trailing = 0,
                        std::vector<ColoredObjectIndex> bottom = {})
        : cubesPerGroup(std::move(cubes)),
          facesPerCube(faces),
          trailingNodesPerGroup(trailing),
          bottomCubes(std::move(bottom)) {}

    std::string name = "model";
    std::vector<int> cubesPerGroup;
    int facesPerCube = 3;  // 0..6, taken in the order top, bottom, left, right, forward, back
    // Children without a cube after each group's cubes: "LODObject", "LODObjectOrg", then
    // block nodes. With two or more, the group is drawn as the converter draws it: the
    // group node and both level nodes show the merge of its cubes' face quads, and a
    // level-of-detail group switches between "LODObjectOrg" (levels 0 and 1, the number
    // material) and "LODObject" (level 2, the far-view material); the group's own renderer
    // (the number material too) is off.
    int trailingNodesPerGroup = 0;
    // Above 0: each group's cubes, in order, make bomb blocks of this many (the last may be
    // smaller), "block<n>" nodes after the trailing ones, each with a BlockOfCube and its
    // hidden mesh, every cube's currentBlockObject set.
    int cubesPerBlock = 0;
    // Per colour index; a missing one falls back to the cube material.
    std::vector<engine::MaterialPtr> numberMaterials;
    engine::MaterialPtr farMaterial;
    std::vector<ColoredObjectIndex> bottomCubes;
};

// The asset tree, outside any scene; instantiate it to use it. Every cube renderer shares
// `material` (a plain one is made when null).
std::unique_ptr<engine::Node> BuildModelTemplate(const ModelShape& shape,
                                                 engine::MaterialPtr material = nullptr);

}  // namespace Kelvane
