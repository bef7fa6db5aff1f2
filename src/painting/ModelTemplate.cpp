/*
 * Builds a model tree from a ModelShape, from the root down: groups first, each with its cubes and
 * face quads, and the ground quad at the end. Other code finds nodes by position, so the order of
 * creation matters: a cube's sibling index is its index in the group, the faces node is child 0 of
 * a cube, and the last root child is not a group. Level-of-detail meshes and bomb blocks are made
 * after a group's cubes because both are merged from the cubes' face quads.
 */
#include "painting/ModelTemplate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/CombineMeshes.h"
#include "engine/render/LODGroup.h"
#include "painting/BlockOfCube.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/Model.h"

namespace Kelvane {

namespace {

// Pairs the node name of a face quad with the side it lies on. The order of the table below
// decides which sides a cube gets when facesPerCube is less than six.
struct FaceSpec {
    const char* name;
    engine::Vec3 direction;
};

constexpr std::array<FaceSpec, 6> kFaces{{
    {"top", {0, 1, 0}},
    {"bottom", {0, -1, 0}},
    {"left", {-1, 0, 0}},
    {"right", {1, 0, 0}},
    {"forward", {0, 0, 1}},
    {"back", {0, 0, -1}},
}};

// Evenly spread hues, so neighbouring colour numbers look different.
engine::Color GroupColor(int index, int count) {
    // Places the hue on a circle of six sectors; x is the channel that rises or falls within a
    // sector. Index 1 of 4 gives h = 1.5, x = 0.5 and sector 1, so the colour is {0.5, 1, 0}. A
    // count of zero is taken as one to avoid a division by zero.
    const float h = static_cast<float>(index) / static_cast<float>(count > 0 ? count : 1) * 6.0f;
    const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
    const int sector = static_cast<int>(h) % 6;
    const std::array<engine::Color, 6> sectors{{
        {1, x, 0},
        {x, 1, 0},
        {0, 1, x},
        {0, x, 1},
        {x, 0, 1},
        {1, 0, x},
    }};
    return sectors[static_cast<std::size_t>(sector)];
}

void AddRenderer(engine::Node& node, engine::MeshPtr mesh, const engine::MaterialPtr& material,
                 bool enabled) {
    node.AddComponent<engine::MeshFilter>(std::move(mesh));
    node.AddComponent<engine::MeshRenderer>(material)->SetEnabled(enabled);
}

engine::Node* AddCube(engine::Node& group, int colorIndex, engine::Color color, int cubeIndex,
                      int facesPerCube, const engine::MaterialPtr& material) {
    engine::Node* cube = group.CreateChild("cube");
    const int side = 32;
    // Cubes fill rows of 32 along x, the rows follow each other along z, and each colour has its
    // own layer in y. Cube 70 of colour 2 stands at (0.6, 0.2, 0.2), and since the edge is also
    // 0.1, neighbours touch.
    cube->SetLocalPosition(engine::Vec3(static_cast<float>(cubeIndex % side), static_cast<float>(colorIndex),
                                        static_cast<float>(cubeIndex / side)) *
                           0.1f);
    cube->SetLocalScale(engine::Vec3(0.1f));
    // The cube's own renderer starts disabled, which is how PlayerController::CanPaint recognises
    // a cube that can still be painted.
    AddRenderer(*cube, engine::Mesh::Cube(), material, false);
    cube->AddComponent<engine::BoxCollider>();
    auto* controller = cube->AddComponent<CubeController>();
    controller->colorIndex = colorIndex;
    controller->color = color;
    // This must stay the first child of the cube: SurfaceMesh and MergeCubes reach the face quads
    // through child 0.
    engine::Node* faces = cube->CreateChild("faces");
    faces->SetActive(false);
    for (int f = 0; f < facesPerCube && f < static_cast<int>(kFaces.size()); ++f) {
        const FaceSpec& spec = kFaces[static_cast<std::size_t>(f)];
        engine::Node* quad = faces->CreateChild(spec.name);
        // Half a unit in the cube's own space, so the quad lies on the cube's surface whatever the
        // cube's scale is.
        quad->SetLocalPosition(spec.direction * 0.5f);
        AddRenderer(*quad, engine::Mesh::Quad(), material, true);
        controller->visibleFaces.Add(spec.direction);
    }
    controller->visibleFace = kFaces[0].direction;
    return cube;
}

// The group's whole surface: every face quad of its cubes, in the group's space.
engine::MeshPtr SurfaceMesh(const engine::Node& group) {
    std::vector<engine::CombineInstance> parts;
    // A quad's world matrix followed by the inverse of the group's gives its place within the
    // group, so the merged mesh can be shown by the group node without being moved twice.
    const engine::Mat4 toGroup = group.WorldToLocal();
    for (std::size_t c = 0; c < group.ChildCount(); ++c) {
        const engine::Node& cube = *group.GetChild(c);
        // The test has to come before child 0 is read, because trailing nodes have no faces node
        // and may have no children at all.
        if (cube.GetComponent<CubeController>() == nullptr) {
            continue;
        }
        const engine::Node& faces = *cube.GetChild(0);
        for (std::size_t f = 0; f < faces.ChildCount(); ++f) {
            const engine::Node& quad = *faces.GetChild(f);
            parts.push_back({quad.GetComponent<engine::MeshFilter>()->mesh, toGroup * quad.LocalToWorld()});
        }
    }
    return engine::CombineMeshes(parts);
}

// Both level nodes must already exist, since the results of Find are used without a check;
// AddGroup calls this only with two or more trailing nodes. One merged mesh is shared by the group
// node and both level nodes, which differ only in material and in whether they draw.
void AddLevelsOfDetail(engine::Node& group, const ModelShape& shape, int colorIndex,
                       const engine::MaterialPtr& material) {
    const auto index = static_cast<std::size_t>(colorIndex);
    const engine::MaterialPtr number = index < shape.numberMaterials.size() && shape.numberMaterials[index]
                                           ? shape.numberMaterials[index]
                                           : material;
    const engine::MaterialPtr far = shape.farMaterial ? shape.farMaterial : material;
    const engine::MeshPtr surface = SurfaceMesh(group);
    // Replaces the plain cube mesh that AddGroup gave the node as a placeholder.
    group.GetComponent<engine::MeshFilter>()->mesh = surface;
    group.GetComponent<engine::MeshRenderer>()->sharedMaterial = number;
    engine::Node* farNode = group.Find("LODObject");
    engine::Node* numbers = group.Find("LODObjectOrg");
    AddRenderer(*farNode, surface, far, true);
    AddRenderer(*numbers, surface, number, true);
    auto* numbersRenderer = numbers->GetComponent<engine::MeshRenderer>();
    // The first two levels list the same renderer, so passing between them changes nothing in
    // view. Only the third level switches to the far node.
    group.AddComponent<engine::LODGroup>()->SetLODs({
        {engine::LODGroup::kDefaultTransitionHeight, {numbersRenderer}},
        {0.0001f, {numbersRenderer}},
        {0.0f, {farNode->GetComponent<engine::MeshRenderer>()}},
    });
}

// Consecutive runs of the group's cubes as blocks, drawn as the converter leaves them: the
// merge of their face quads, renderer disabled, tinted (0, 0, 0, 0).
void AddBlocks(engine::Node& group, const std::vector<engine::Node*>& cubes, int cubesPerBlock,
               const engine::MaterialPtr& material) {
    // Ten cubes in blocks of four give block0 with cubes 0 to 3, block1 with 4 to 7 and block2
    // with 8 and 9. cubesPerBlock must be positive, since it is both step and divisor; AddGroup
    // makes sure of that.
    for (std::size_t first = 0; first < cubes.size(); first += static_cast<std::size_t>(cubesPerBlock)) {
        engine::Node* node =
            group.CreateChild("block" + std::to_string(first / static_cast<std::size_t>(cubesPerBlock)));
        auto* block = node->AddComponent<BlockOfCube>();
        node->AddComponent<engine::MeshFilter>();
        auto* renderer = node->AddComponent<engine::MeshRenderer>(material);
        renderer->SetEnabled(false);
        const std::size_t end = std::min(cubes.size(), first + static_cast<std::size_t>(cubesPerBlock));
        for (std::size_t i = first; i < end; ++i) {
            cubes[i]->GetComponent<CubeController>()->SetCurrentBlock(node);
        }
        // The merge is started last, when the node has its mesh filter and renderer and the cubes
        // have been given their block.
        block->StartCombineMesh(&group);
    }
}

// Cubes are created before the other children, so that a cube's sibling index equals its number in
// the group. Saved pairs and Model::CubeAt depend on that.
void AddGroup(engine::Node& root, const ModelShape& shape, int colorIndex,
              const engine::MaterialPtr& material) {
    engine::Node* group = root.CreateChild(colorIndex == 0 ? "color" : "color" + std::to_string(colorIndex));
    AddRenderer(*group, engine::Mesh::Cube(), material, false);
    auto* controller = group->AddComponent<ColorController>();
    controller->colorIndex = colorIndex;
    controller->originalColor = GroupColor(colorIndex, static_cast<int>(shape.cubesPerGroup.size()));
    const int cubes = shape.cubesPerGroup[static_cast<std::size_t>(colorIndex)];
    controller->listCubeRemains.reserve(static_cast<std::size_t>(cubes));
    std::vector<engine::Node*> cubeNodes;
    for (int i = 0; i < cubes; ++i) {
        cubeNodes.push_back(
            AddCube(*group, colorIndex, controller->originalColor, i, shape.facesPerCube, material));
        controller->listCubeRemains.emplace_back(cubeNodes.back());
    }
    for (int t = 0; t < shape.trailingNodesPerGroup; ++t) {
        group->CreateChild(t == 0 ? "LODObject" : t == 1 ? "LODObjectOrg" : "block" + std::to_string(t - 2));
    }
    if (shape.trailingNodesPerGroup >= 2) {
        AddLevelsOfDetail(*group, shape, colorIndex, material);
    }
    if (shape.cubesPerBlock > 0) {
        AddBlocks(*group, cubeNodes, shape.cubesPerBlock, material);
    }
}

}  // namespace

// The caller owns the returned tree. A single material, passed in or made here, is shared by the
// renderers unless the shape supplies number or far materials.
std::unique_ptr<engine::Node> BuildModelTemplate(const ModelShape& shape, engine::MaterialPtr material) {
    if (!material) {
        material = engine::Material::Create("cube", engine::Color::White());
    }
    auto root = std::make_unique<engine::Node>(shape.name);
    root->AddComponent<Model>()->SaveDataBottomCube(shape.bottomCubes);
    for (std::size_t g = 0; g < shape.cubesPerGroup.size(); ++g) {
        AddGroup(*root, shape, static_cast<int>(g), material);
    }
    // The ground has to be added after the groups: the painting code takes the last root child not
    // to be a colour group.
    engine::Node* ground = root->CreateChild("ground");
    ground->SetLocalPosition(engine::Vec3(0, -0.1f, 0));
    AddRenderer(*ground, engine::Mesh::Quad(), material, true);
    return root;
}

}  // namespace Kelvane
