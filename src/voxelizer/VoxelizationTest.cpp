/*
 * Builds a cube model by playing a short timeline in a temporary engine runtime, then reads the
 * node tree back as a ModelAsset. Run prepares the component and steps the runtime. Start makes
 * the cubes, sorts them into colour groups and starts coroutines that move cubes into their groups
 * (end of frame, then 0.01 s), mesh the groups (0.2 s) and add ground and blocks (1 s). Later
 * steps use the sibling order, renderers and colliders left by earlier ones, so the delays must
 * keep this order. ToAsset replaces node links by indices before Run tears the scene down.
 */
#include "voxelizer/VoxelizationTest.h"

#include <algorithm>

#include "engine/core/MeshRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/CombineMeshes.h"
#include "engine/render/LODGroup.h"
#include "painting/BlockOfCube.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/Model.h"
#include "voxelizer/BlockGrower.h"
#include "voxelizer/ModelTreeBuilder.h"

namespace Kelvane {

namespace {

using engine::Node;

// CombineMesh and ToAsset recognise a group's two LOD children by these names, so no other child
// of a group may carry them.
constexpr const char* kFar = "LODObject";
constexpr const char* kNumbers = "LODObjectOrg";

engine::MeshRenderer* AddRenderer(Node& node, engine::MeshPtr mesh, engine::MaterialPtr material) {
    node.AddComponent<engine::MeshFilter>(std::move(mesh));
    return node.AddComponent<engine::MeshRenderer>(std::move(material));
}

// Compares the squared distance, so colours less than 0.00001 apart count as equal. A single
// channel differing by 1/255 already gives about 0.000015, far above the limit, and keeps the
// colours apart.
bool SameColor(const engine::Color& a, const engine::Color& b) {
    const float dr = a.r - b.r;
    const float dg = a.g - b.g;
    const float db = a.b - b.b;
    const float da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// (3, 0, 4) becomes (0.6, 0, 0.8); a vector shorter than 0.00001 becomes zero, which avoids
// dividing by a length of 0.
engine::Vec3 NormalisedOrZero(engine::Vec3 v) {
    const float length = glm::length(v);
    return length >= 0.00001f ? v / length : engine::Vec3{0.0f};
}

template <class T>
int IndexOf(const std::vector<T>& list, const T& item) {
    // Gives the first match, or -1 when the item is not in the list. ToAsset stores that -1 for a
    // group without a listed material.
    const auto at = std::find(list.begin(), list.end(), item);
    return at == list.end() ? -1 : static_cast<int>(at - list.begin());
}

// The block's mesh from every face quad of its cubes, in the block's own space.
void CombineBlockMesh(Node& block, const engine::MaterialPtr& material) {
    // The block is put at the origin with scale 1 before its matrix is taken. CreateBlocks parents
    // it only afterwards and keeps its world placement, so the mesh stays where its cubes are.
    block.SetLocalPosition(engine::Vec3(0.0f));
    block.SetLocalScale(engine::Vec3(1.0f));
    const engine::Mat4 toBlock = block.WorldToLocal();
    std::vector<engine::CombineInstance> parts;
    for (const auto& cube : block.GetComponent<BlockOfCube>()->cubeInBlock) {
        // Child 0 of a cube is the faces node that CreateCube made. Its quads still have valid
        // transforms although CombineMesh has already switched the node off.
        const Node& faces = *cube->GetChild(0);
        for (std::size_t f = 0; f < faces.ChildCount(); ++f) {
            const Node& quad = *faces.GetChild(f);
            parts.push_back({quad.GetComponent<engine::MeshFilter>()->mesh, toBlock * quad.LocalToWorld()});
        }
        cube->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
        cube->GetChild(0)->SetActive(false);
    }
    auto* renderer = AddRenderer(block, engine::CombineMeshes(parts), material);
    engine::MaterialPropertyBlock none;
    none.SetColor(engine::kColorProperty, engine::Color(0, 0, 0, 0));
    renderer->SetPropertyBlock(none);
}

}  // namespace

// Needs objectInstance, colorIndex and thisMaterial to be set already, and a cube that has the
// controller and renderer CreateCube adds. The cube is not parented here; QueueMove arranges that
// for later.
void ColorList::AddNewObject(Node* newObject) {
    objectInstance->GetComponent<ColorController>()->listCubeRemains.emplace_back(newObject);
    newObject->GetComponent<CubeController>()->colorIndex = colorIndex;
    objectSameColor.emplace_back(newObject);
    newObject->GetComponent<engine::MeshRenderer>()->sharedMaterial = thisMaterial;
}

// Creates the model's root, makes and groups the cubes in sample order, and then starts the
// timeline. Cubes begin as direct children of the root and reach their groups only when the
// coroutines run.
void VoxelizationTest::Start() {
    Node* root = GetNode()->GetScene()->CreateNode(settings.modelName);
    parent = root;
    auto* model = root->AddComponent<Model>();
    model->numberOfCubeEachSetting = settings.numberOfCubeEachSetting;
    model->delayTime = settings.delayTime;
    sizeX = sampled.sizeX;
    sizeZ = sampled.sizeZ;
    // Runs parallel to sampled.cubes: fitted[i] is the colour given to cube i, and it alone
    // decides the cube's group.
    const std::vector<Rgba8> fitted = ModelBuilder::FitColors(sampled, settings, report);
    sampledOf_.reserve(sampled.cubes.size());
    for (std::size_t i = 0; i < sampled.cubes.size(); ++i) {
        Node* cube = CreateCube(sampled.cubes[i], fitted[i]);
        sampledOf_.emplace_back(cube, i);
        HandOver(cube, fitted[i], sampled.cubes[i].bottom);
        if (progress && ((i + 1) % kProgressStep == 0 || i + 1 == sampled.cubes.size())) {
            progress("making cubes", i + 1, sampled.cubes.size());
        }
    }
    // Sorted by node address, as the binary search in SampledIndexOf requires. No cube may be
    // added after this point without sorting again.
    std::sort(sampledOf_.begin(), sampledOf_.end());
    // The bottom cubes move at the end of the frame and the others after a wait, so bottom cubes
    // come first among the children of each group.
    StartCoroutine(SetParentInViCubes());
    StartCoroutine(SetParents());
    phases.Lap("making cubes");
    // Started once all cubes are handed over, because only then is the list of colours complete.
    // WaitCombine compares its count of finished groups with the size of that list.
    for (const ColorList& list : colors) {
        StartCoroutine(WaitCombine(list.objectInstance.Get(), list.thisMaterial, 0.2f));
    }
    // The ground is made after the colour groups and directly under the root, which leaves it as
    // the root's last child; ToAsset finds it by that position.
    StartCoroutine(DisableOriginalMesh());
    StartCoroutine(WaitCreateBlock());
}

// Makes a cube node with a renderer and, as child 0, a faces node holding one quad for each kept
// side. Other methods reach the quads through GetChild(0), so nothing may be added to the cube
// before the faces node.
Node* VoxelizationTest::CreateCube(const SampledCube& s, Rgba8 color) {
    Node* cube = parent->CreateChild("cube");
    cube->SetLocalScale(engine::Vec3(sampled.cubeSize));
    cube->SetPosition(s.position);
    AddRenderer(*cube, engine::Mesh::Cube(), nullptr);
    Node* faces = cube->CreateChild("faces");
    // Bit f stands for kFaceQuads[f]: a value of 5 keeps quads 0 and 2. ToAsset rebuilds the same
    // bits from the quads' names.
    const std::uint8_t kept = s.visibleFaces.Quads();
    for (int f = 0; f < 6; ++f) {
        const FaceQuad& spec = kFaceQuads[static_cast<std::size_t>(f)];
        if ((kept & (1u << f)) == 0) {
            continue;  // a quad FindVisibleFace would remove: never made
        }
        Node* quad = faces->CreateChild(spec.name);
        // The offset is in the cube's scaled space, so the quad lies on the cube's surface: at
        // cube size 0.25 it is 0.125 from the centre.
        quad->SetLocalPosition(spec.direction * 0.5f);
        quad->SetLocalRotation(ModelTreeBuilder::FaceRotation(f));
        AddRenderer(*quad, engine::Mesh::Quad(), nullptr);
    }
    auto* controller = cube->AddComponent<CubeController>();
    controller->color = color.ToColor();
    controller->visibleFace = NormalisedOrZero(s.visibleFace);
    for (const engine::Vec3& v : s.visibleFaces) {
        controller->visibleFaces.Add(v);
    }
    return cube;
}

// Looks for an existing group in order of creation and takes the first whose colour matches; if
// there is none, the cube founds a new group. The search is linear, so its cost grows with the
// number of distinct colours.
void VoxelizationTest::HandOver(Node* cube, Rgba8 color, bool bottom) {
    const engine::Color c = color.ToColor();
    for (std::size_t k = 0; k < colors.size(); ++k) {
        if (SameColor(colors[k].thisColor, c)) {
            colors[k].AddNewObject(cube);
            QueueMove(colors[k].objectInstance.Get(), static_cast<int>(k), cube, bottom);
            return;
        }
    }
    // The size before the new entry is added is the position that entry will take in colors.
    CreateNewColorList(cube, c, bottom, static_cast<int>(colors.size()));
}

// Two numbers are in play: the parameter colorIndex is the group's position in colors and goes
// with the queued move, while colorCount supplies the group's name, its stored index and its
// material.
void VoxelizationTest::CreateNewColorList(Node* cube, engine::Color currentColor, bool bottom,
                                          int colorIndex) {
    Node* group = parent->CreateChild(colorCount <= 0 ? "color" : "color" + std::to_string(colorCount));
    auto* controller = group->AddComponent<ColorController>();
    controller->colorIndex = colorCount;
    controller->originalColor = currentColor;
    ColorList list;
    list.objectInstance = group;
    list.colorIndex = colorCount;
    list.thisColor = currentColor;
    const int last = static_cast<int>(numberMaterial.size()) - 1;
    // Groups beyond the last number material share it: with two materials, the first group gets
    // the first and each later group gets the second.
    if (colorCount > 0 && colorCount > last) {
        colorCount = last;
    }
    list.thisMaterial =
        numberMaterial.empty() ? nullptr : numberMaterial[static_cast<std::size_t>(colorCount)];
    // Has to follow the lines above, because AddNewObject copies the list's colour index and
    // material to the cube and reaches the group through objectInstance.
    list.AddNewObject(cube);
    QueueMove(group, colorIndex, cube, bottom);
    ++colorCount;
    colors.push_back(std::move(list));
}

// Moves are only recorded here, in two queues that keep sample order. SetParentInViCubes empties
// the bottom queue and SetParents the other one.
void VoxelizationTest::QueueMove(Node* group, int colorIndex, Node* cube, bool bottom) {
    (bottom ? bottomMoves_ : moves_).push_back({group, colorIndex, cube});
}

void VoxelizationTest::SetParent(Node* group, Node* child) {
    child->SetParent(group, true);
}

// The sibling index is read after the move, when it counts within the group. It stays valid
// because the cubes, LOD children and blocks that follow are added behind.
void VoxelizationTest::SetParentInViCube(Node* group, int colorIndex, Node* child) {
    child->SetParent(group, true);
    coloredBotCubeIndex.emplace_back(colorIndex, child->GetSiblingIndex());
}

// Runs after the bottom cubes have moved and well before the groups are meshed at 0.2 s. A cube
// still under the root by then would be missing from its group's mesh.
engine::Task VoxelizationTest::SetParents() {
    co_await engine::WaitForSeconds{0.01};
    for (const Move& m : moves_) {
        SetParent(m.group, m.cube);
    }
    moves_ = {};
    phases.Lap("moving cubes into groups");
}

engine::Task VoxelizationTest::SetParentInViCubes() {
    co_await engine::EndOfFrame{};
    for (const Move& m : bottomMoves_) {
        SetParentInViCube(m.group, m.colorIndex, m.cube);
    }
    bottomMoves_ = {};
}

// The material is taken by value so that the coroutine holds it through the wait; a reference
// would depend on the caller's object. The group must stay alive until then.
engine::Task VoxelizationTest::WaitCombine(Node* group, engine::MaterialPtr material, float timeDelay) {
    co_await engine::WaitForSeconds{timeDelay};
    CombineMesh(*group, material);
    ++groupsMeshed_;
    if (progress) {
        progress("meshing groups", groupsMeshed_, colors.size());
    }
    // The groups finish one at a time, and the phase is closed by the last of them.
    if (groupsMeshed_ == colors.size()) {
        phases.Lap("meshing groups");
    }
}

// Joins the visible quads of a group's cubes into one mesh, sets up its levels of detail and then
// turns the single cubes into mere colliders. The first loops expect nothing but cubes among the
// children, so they must run before CreateLodGroup adds its two nodes.
void VoxelizationTest::CombineMesh(Node& group, const engine::MaterialPtr& material) {
    for (std::size_t i = 0; i < group.ChildCount(); ++i) {
        group.GetChild(i)->GetComponent<CubeController>()->FindVisibleFace();
    }
    std::vector<engine::CombineInstance> parts;
    for (std::size_t i = 0; i < group.ChildCount(); ++i) {
        const Node& faces = *group.GetChild(i)->GetChild(0);
        for (std::size_t f = 0; f < faces.ChildCount(); ++f) {
            const Node& quad = *faces.GetChild(f);
            if (quad.ActiveSelf()) {
                // These are world matrices, so the mesh fits its renderer as long as the group
                // itself has no offset, rotation or scale. Nothing here gives it one.
                parts.push_back({quad.GetComponent<engine::MeshFilter>()->mesh, quad.LocalToWorld()});
            }
        }
    }
    const engine::MeshPtr mesh = engine::CombineMeshes(parts);
    AddRenderer(group, mesh, material);
    CreateLodGroup(group, mesh);
    for (std::size_t i = 0; i < group.ChildCount(); ++i) {
        Node& child = *group.GetChild(i);
        // The LOD children were added just above and have neither a faces node nor cube parts, so
        // they must be passed over.
        if (!child.ActiveSelf() || child.Name() == kFar || child.Name() == kNumbers) {
            continue;
        }
        // The sphere queries in CreateBlocks find neighbouring cubes through these colliders.
        child.AddComponent<engine::BoxCollider>();
        // From here on the shared mesh draws the group. The faces stay in the tree, since block
        // meshes and the saved face bits are still made from them.
        child.GetChild(0)->SetActive(false);
        child.GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    }
}

// Puts the same mesh on two child nodes, one with the far material and one with the group's own.
// The group's renderer must already exist, because its material is read here and again in ToAsset.
void VoxelizationTest::CreateLodGroup(Node& group, const engine::MeshPtr& mesh) {
    auto* lod = group.AddComponent<engine::LODGroup>();
    Node* far = group.CreateChild(kFar);
    auto* farRenderer = AddRenderer(
        *far, mesh,
        lODMaterial.empty() ? nullptr : lODMaterial[static_cast<std::size_t>(currentLODMaterialIndex)]);
    Node* numbers = group.CreateChild(kNumbers);
    auto* groupRenderer = group.GetComponent<engine::MeshRenderer>();
    auto* numbersRenderer = AddRenderer(*numbers, mesh, groupRenderer->sharedMaterial);
    // The first two levels use the same renderer; only the last, with height 0, switches to the
    // far material.
    lod->SetLODs({{engine::LODGroup::kDefaultTransitionHeight, {numbersRenderer}},
                  {0.0001f, {numbersRenderer}},
                  {0.0f, {farRenderer}}});
    // Each group takes the next far material until the last is reached: three materials over five
    // groups are used as 0, 1, 2, 2, 2.
    if (currentLODMaterialIndex < static_cast<int>(lODMaterial.size()) - 1) {
        ++currentLODMaterialIndex;
    }
    // The two child renderers now draw the mesh, so the group's own would draw it a second time.
    groupRenderer->SetEnabled(false);
}

// Adds the ground, a quad centred under the model at the height of its lowest point.
engine::Task VoxelizationTest::DisableOriginalMesh() {
    co_await engine::WaitForSeconds{1.0};
    Node* quad = parent->CreateChild("ground");
    quad->SetLocalPosition(
        {(sampled.min.x + sampled.max.x) / 2, sampled.min.y, (sampled.min.z + sampled.max.z) / 2});
    quad->SetLocalRotation(ModelTreeBuilder::FaceRotation(0));
    const engine::MeshPtr mesh = engine::Mesh::Quad();
    AddRenderer(*quad, mesh, nullptr);
    // The quad lies flat: its local x spans world x and its local y world z.
    const engine::Vec3 s = quad->LocalScale();
    const engine::Vec3 size = mesh->ComputeBounds().Size();
    const engine::Vec3 b(size.x * s.x, 0.0f, size.y * s.y);
    // The old scale cancels out, which leaves 1.2 times the model's size divided by the mesh's
    // size. For a mesh 1 wide and a sizeX of 0.5 the ground is 0.6 wide, a margin of 0.05 on each
    // side.
    quad->SetLocalScale({1.2f * sizeX * s.x / b.x, 1.2f * sizeZ * s.y / b.z, s.z});
}

// Grows the blocks of each group and then sets finished, which ends the wait in Run. It must come
// after the groups are meshed, because that step creates the colliders.
engine::Task VoxelizationTest::WaitCreateBlock() {
    co_await engine::WaitForSeconds{1.0};
    const auto plain = engine::Material::Create("color", engine::Color::White());
    Node* root = parent.Get();
    // New blocks are parented to their group and not to the root, so the root's child list does
    // not change during the loop. Children without a ColorController, such as the ground, are
    // skipped.
    for (std::size_t g = 0; g < root->ChildCount(); ++g) {
        Node& group = *root->GetChild(g);
        if (group.GetComponent<ColorController>() != nullptr) {
            CreateBlocks(group, plain);
        }
        if (progress) {
            progress("growing blocks", g + 1, root->ChildCount());
        }
    }
    // ToAsset reads the pairs of group position and cube position from the Model component, so
    // they are handed over before finished is set.
    root->GetComponent<Model>()->SaveDataBottomCube(coloredBotCubeIndex);
    finished = true;
    phases.Lap("ground and blocks");
}

// Splits one group's cubes into blocks and makes a node with its own mesh for each. Cubes are
// treated as indices while the regions grow and become nodes again only for the finished blocks.
void VoxelizationTest::CreateBlocks(Node& group, const engine::MaterialPtr& material) {
    // The group's cubes are its first children, so a cube's sibling index is its index here.
    std::vector<Node*> cubes;
    for (std::size_t i = 0; i < group.ChildCount(); ++i) {
        Node* child = group.GetChild(i);
        // The first child without a CubeController ends the run of cubes; the LOD children follow
        // it.
        if (child->GetComponent<CubeController>() == nullptr) {
            break;
        }
        cubes.push_back(child);
    }
    // Blocks grow as connected regions of the cubes' colliders; a merge moves a block's
    // cubes into another, which on the nodes would relabel them one by one (a block can be
    // most of a group), so the regions grow as indices and the surviving blocks are made.
    auto overlapping = [&](int i, std::vector<int>& out) {
        out.clear();
        Node* cube = cubes[static_cast<std::size_t>(i)];
        // The radius is one cube size. If a collider fills its cube, a neighbour across a corner
        // is about 0.87 cube sizes away and is found, while a cube two places along an axis is 1.5
        // away and is not. The result includes cube i itself.
        for (engine::Collider* c :
             engine::Physics::OverlapSphere(*GetNode()->GetScene(), cube->Position(), sampled.cubeSize)) {
            // Of the group's children only its cubes, which come first, have colliders.
            const Node* other = c->GetNode();
            // Cubes of other colours overlap the sphere too. The parent test drops them, so a
            // block does not reach beyond its group.
            if (other->Parent() == &group) {
                const auto index = static_cast<std::size_t>(other->GetSiblingIndex());
                if (index < cubes.size()) {
                    out.push_back(static_cast<int>(index));
                }
            }
        }
        // The overlap query promises no order; the cubes' child order makes the blocks repeatable.
        std::sort(out.begin(), out.end());
    };
    std::vector<int> blockOf;
    for (const AssetBlock& b : BlockGrower::Grow(cubes.size(), overlapping, blockCount, blockOf)) {
        Node* block = GetNode()->GetScene()->CreateNode(b.name);
        auto* members = block->AddComponent<BlockOfCube>();
        members->cubeInBlock.reserve(b.cubeInBlock.size());
        for (int c : b.cubeInBlock) {  // each cube once, in joining order
            Node* cube = cubes[static_cast<std::size_t>(c)];
            // ToAsset follows this link to find out which block a cube belongs to.
            cube->GetComponent<CubeController>()->currentBlockObject = block;
            members->cubeInBlock.emplace_back(cube);
        }
        CombineBlockMesh(*block, material);
        // Parented behind the cubes and LOD children, so the cubes' sibling indices remain their
        // indices in cubes. World placement is kept, which leaves the combined mesh in position.
        block->SetParent(&group, true);
        block->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    }
}

// Finds a cube's sample by node address. Pairing the address with 0, the smallest index, makes
// lower_bound stop at that cube's entry. The cube must be one that Start created, as the result is
// not compared with the address asked for.
std::size_t VoxelizationTest::SampledIndexOf(const Node& cube) const {
    const auto it =
        std::lower_bound(sampledOf_.begin(), sampledOf_.end(), std::make_pair(&cube, std::size_t{0}));
    return it->second;
}

// Copies the finished tree into plain data in which links between nodes are positions in lists. It
// must run after the timeline has ended and before the tree is torn down, since it expects each
// group to have its renderer, LOD group and far child.
ModelAsset VoxelizationTest::ToAsset() const {
    const Node& root = *parent;
    const auto* model = root.GetComponent<Model>();
    ModelAsset asset;
    asset.name = root.Name();
    asset.cubeSize = sampled.cubeSize;
    asset.numberOfCubeEachSetting = model->numberOfCubeEachSetting;
    asset.delayTime = model->delayTime;
    asset.boundsMin = sampled.min;
    asset.boundsMax = sampled.max;
    asset.sizeX = sizeX;
    asset.sizeZ = sizeZ;
    for (const ColoredObjectIndex& p : model->coloredBotCubeIndex) {
        asset.coloredBotCubeIndex.push_back({p.parentSiblingIndex, p.currentSiblingIndex});
    }
    for (std::size_t g = 0; g < root.ChildCount(); ++g) {
        const Node& group = *root.GetChild(g);
        const auto* controller = group.GetComponent<ColorController>();
        if (controller == nullptr) {
            continue;
        }
        AssetGroup out;
        out.name = group.Name();
        out.colorIndex = controller->colorIndex;
        out.originalColor = controller->originalColor;
        out.numberMaterial =
            IndexOf(numberMaterial, group.GetComponent<engine::MeshRenderer>()->sharedMaterial);
        const Node* far = group.Find(kFar);
        out.lodMaterial = IndexOf(lODMaterial, far->GetComponent<engine::MeshRenderer>()->sharedMaterial);
        const auto& lods = group.GetComponent<engine::LODGroup>()->GetLODs();
        for (std::size_t l = 0; l < out.lodHeights.size() && l < lods.size(); ++l) {
            out.lodHeights[l] = lods[l].screenRelativeTransitionHeight;
        }
        // Collected in child order, the same order in which out.blocks is filled below, so a
        // position in this list is also a position there.
        std::vector<const Node*> blocks;
        std::vector<std::pair<const Node*, int>> blockIndex;  // sorted: a group can hold thousands
        for (std::size_t i = 0; i < group.ChildCount(); ++i) {
            if (group.GetChild(i)->GetComponent<BlockOfCube>() != nullptr) {
                blockIndex.emplace_back(group.GetChild(i), static_cast<int>(blocks.size()));
                blocks.push_back(group.GetChild(i));
            }
        }
        std::sort(blockIndex.begin(), blockIndex.end());
        const auto indexOfBlock = [&blockIndex](const Node* block) {
            // Block positions start at 0, so a pair with -1 sorts just ahead of the block's own
            // entry. A cube without a block matches no entry and gets -1.
            const auto it = std::lower_bound(blockIndex.begin(), blockIndex.end(), std::make_pair(block, -1));
            return it != blockIndex.end() && it->first == block ? it->second : -1;
        };
        for (std::size_t i = 0; i < group.ChildCount(); ++i) {
            const Node& cube = *group.GetChild(i);
            const auto* cc = cube.GetComponent<CubeController>();
            if (cc == nullptr) {
                continue;
            }
            AssetCube c;
            c.position = cube.LocalPosition();
            c.color = cc->color;
            c.colorIndex = cc->colorIndex;
            c.visibleFace = cc->visibleFace;
            // Taken from the original sample, not from the controller's list.
            c.visibleFaces = AssetFaceList(sampled.cubes[SampledIndexOf(cube)].visibleFaces);
            const Node& faces = *cube.GetChild(0);
            for (std::size_t f = 0; f < faces.ChildCount(); ++f) {
                // Names are turned back into bits: a quad named like kFaceQuads[2] sets bit 2,
                // whatever its place among the children.
                for (std::size_t q = 0; q < kFaceQuads.size(); ++q) {
                    if (faces.GetChild(f)->Name() == kFaceQuads[q].name) {
                        c.keptFaces = static_cast<std::uint8_t>(c.keptFaces | (1u << q));
                    }
                }
            }
            c.block = indexOfBlock(cc->currentBlockObject.Get());
            // The cubes are a group's first children and are read in child order, so a cube's
            // sibling index is also its index in out.cubes. The lists below rely on this.
            out.cubes.push_back(std::move(c));
        }
        for (const auto& cube : controller->listCubeRemains) {
            // Keeps the order in which the cubes joined the colour, which can differ from child
            // order: if a side cube joined first and a bottom cube second, the list reads 1, 0.
            out.listCubeRemains.push_back(cube->GetSiblingIndex());
        }
        for (const Node* block : blocks) {
            AssetBlock b;
            b.name = block->Name();
            for (const auto& cube : block->GetComponent<BlockOfCube>()->cubeInBlock) {
                b.cubeInBlock.push_back(cube->GetSiblingIndex());
            }
            out.blocks.push_back(std::move(b));
        }
        asset.groups.push_back(std::move(out));
        if (progress) {
            progress("reading the tree back", asset.groups.size(), colors.size());
        }
    }
    const Node& ground = *root.GetChild(root.ChildCount() - 1);
    asset.ground.position = ground.LocalPosition();
    asset.ground.scale = ground.LocalScale();
    return asset;
}

// Runs the whole conversion and returns the asset. The component belongs to the runtime's scene,
// so whatever is needed from it has to be copied or moved out before the runtime is reset. report
// and phases may be null.
ModelAsset VoxelizationTest::Run(SampledModel sampled, const BuildSettings& settings, BuildReport* report,
                                 Progress progress, PhaseTimes* phases) {
    auto runtime = std::make_unique<engine::Runtime>(1.0 / 30.0);
    Node* node = runtime->ActiveScene().CreateNode("VoxelizationTest");
    auto* converter = node->AddComponent<VoxelizationTest>();
    // Start reads these fields, so all of them are set before the runtime takes its first step.
    converter->sampled = std::move(sampled);
    converter->settings = settings;
    converter->progress = std::move(progress);
    // At least one material of each kind is made, even for a setting of 0 or less, so the lookups
    // by index have an entry to use.
    for (int i = 0; i < std::max(1, settings.numberMaterials); ++i) {
        converter->numberMaterial.push_back(engine::Material::Create("number" + std::to_string(i + 1)));
    }
    for (int i = 0; i < std::max(1, settings.lodMaterials); ++i) {
        converter->lODMaterial.push_back(engine::Material::Create("farView" + std::to_string(i + 1)));
    }
    // One second of timeline at 30 frames a second, and a frame for deferred destruction.
    runtime->RunUntil([&] { return converter->finished; }, 120);
    // Quads still waiting for destruction must be gone before ToAsset runs, because it records
    // each quad it finds as a kept face.
    runtime->Step();
    ModelAsset asset = converter->ToAsset();
    converter->phases.Lap("reading the tree back");
    // Set before the report is copied out, as the caller receives that copy.
    converter->report.groups = asset.groups.size();
    if (report != nullptr) {
        *report = converter->report;
    }
    // Moved out now because the component is destroyed with the runtime, while the teardown still
    // has to be timed.
    PhaseTimes times = std::move(converter->phases);
    // Group by group, so that a watcher sees how far it is; then the rest of the scene.
    Node* root = converter->parent.Get();
    // Counts all of the root's children, the ground included: three colour groups make four steps.
    const std::size_t groups = root->ChildCount();
    for (std::size_t g = 0; g < groups; ++g) {
        // Takes the last child each time. DestroyImmediate removes it at once, so the child count
        // falls by one per pass and the index stays valid.
        engine::DestroyImmediate(root->GetChild(root->ChildCount() - 1));
        if (converter->progress) {
            converter->progress("tearing the scene down", g + 1, groups);
        }
    }
    // Destroys the component as well, so converter and root must not be used after this line.
    runtime.reset();
    times.Lap("tearing the scene down");
    if (phases != nullptr) {
        // The prefix keeps these phases apart from others the caller may have gathered in the same
        // object.
        for (const auto& [name, seconds] : times.Phases()) {
            phases->Add("timeline: " + name, seconds);
        }
    }
    return asset;
}

}  // namespace Kelvane
