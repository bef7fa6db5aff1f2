/*
 * Builds the node tree the game instantiates from a model asset. Each colour group becomes a child
 * of the root and holds its cubes first, then two level-of-detail nodes, then its blocks; the
 * ground quad comes last. That order carries meaning, because a bottom pair names a group and a
 * cube by child index. Surfaces of groups and blocks are merged from the kept face quads of their
 * cubes, using six faces prepared once. Cube and block indices in the asset are used without a
 * range check, so they must be valid before a build.
 */
#include "voxelizer/ModelTreeBuilder.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/core/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LODGroup.h"
#include "painting/BlockOfCube.h"
#include "painting/ColorController.h"
#include "painting/CubeController.h"
#include "painting/Model.h"

namespace Kelvane {

namespace {

using engine::Node;

// The index is clamped to the list: with three materials, 7 picks the last and -1 the first. An
// empty slot gives the fallback.
engine::MaterialPtr Pick(const std::vector<engine::MaterialPtr>& list, int index,
                         const engine::MaterialPtr& fallback) {
    // Has to come before the clamp, whose upper bound would otherwise be -1, below its lower
    // bound.
    if (list.empty()) {
        return fallback;
    }
    const auto i = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1));
    return list[i] ? list[i] : fallback;
}

engine::MeshRenderer* AddRenderer(Node& node, engine::MeshPtr mesh, engine::MaterialPtr material,
                                  bool enabled) {
    node.AddComponent<engine::MeshFilter>(std::move(mesh));
    auto* renderer = node.AddComponent<engine::MeshRenderer>(std::move(material));
    renderer->SetEnabled(enabled);
    return renderer;
}

class TreeBuilder {
public:
    // `plain_` reads `m_`, which works because members are set in the order they are declared;
    // keep `m_` above it.
    TreeBuilder(const ModelAsset& asset, const ModelTreeMaterials& materials)
        : asset_(asset),
          m_(materials),
          plain_(m_.model.colorMaterial ? m_.model.colorMaterial
                                        : engine::Material::Create("color", engine::Color::White())),
          quad_(engine::Mesh::Quad()),
          cube_(engine::Mesh::Cube()) {
        // Each face quad of a unit cube, as the merge of the placed quad mesh would give it.
        for (int f = 0; f < 6; ++f) {
            // The turn acts first and the shift second, so the quad is rotated about its own
            // origin and then moved half a unit out along the face's direction.
            const engine::Mat4 local =
                glm::translate(engine::Mat4(1.0f), kFaceQuads[static_cast<std::size_t>(f)].direction * 0.5f) *
                glm::mat4_cast(ModelTreeBuilder::FaceRotation(f));
            const engine::Quat turn = ModelTreeBuilder::FaceRotation(f);
            engine::Mesh& face = unitFaces_[static_cast<std::size_t>(f)];
            face = *quad_;
            for (engine::Vec3& v : face.positions) {
                v = engine::Vec3(local * engine::Vec4(v, 1.0f));
            }
            // Normals are directions: they take the turn but not the shift.
            for (engine::Vec3& n : face.normals) {
                n = glm::normalize(turn * n);
            }
        }
    }

    std::unique_ptr<Node> Build() {
        auto root = std::make_unique<Node>(asset_.name);
        auto* model = root->AddComponent<Model>();
        model->numberOfCubeEachSetting = asset_.numberOfCubeEachSetting;
        model->delayTime = asset_.delayTime;
        // The pairs keep their numbers: AddGroup makes a group's cubes before its other children,
        // so cube index and child index agree.
        std::vector<ColoredObjectIndex> bottom;
        bottom.reserve(asset_.coloredBotCubeIndex.size());
        for (const CubeAddress& a : asset_.coloredBotCubeIndex) {
            bottom.emplace_back(a.colorIndex, a.cubeIndex);
        }
        model->SaveDataBottomCube(bottom);
        for (const AssetGroup& g : asset_.groups) {
            AddGroup(*root, g);
        }
        AddGround(*root);
        return root;
    }

private:
    // Appends the cube's kept face quads, in the model root's space (groups and blocks sit at
    // the root's origin), to `mesh`: the same vertices merging the placed quads gives.
    void AppendFaces(const AssetCube& c, engine::Mesh& mesh) const {
        for (int f = 0; f < 6; ++f) {
            // Bit f keeps face f: a mask of 33 (1 + 32) appends faces 0 and 5.
            if ((c.keptFaces >> f & 1u) == 0) {
                continue;
            }
            const engine::Mesh& face = unitFaces_[static_cast<std::size_t>(f)];
            // Taken before the vertices are added. Face indices count from 0, so each is raised by
            // the vertices already there: after one quad of four, index 2 becomes 6.
            const auto base = static_cast<std::uint32_t>(mesh.positions.size());
            for (const engine::Vec3& v : face.positions) {
                // The scale is the same on all axes and nothing is turned, so the normals below
                // can be copied as they are.
                mesh.positions.push_back(c.position + v * asset_.cubeSize);
            }
            mesh.normals.insert(mesh.normals.end(), face.normals.begin(), face.normals.end());
            mesh.uvs.insert(mesh.uvs.end(), face.uvs.begin(), face.uvs.end());
            for (std::uint32_t i : face.indices) {
                mesh.indices.push_back(base + i);
            }
        }
    }

    template <class CubeList>
    engine::MeshPtr Merge(const CubeList& cubes) const {
        // Counts the kept faces first, so that the arrays are sized once and do not regrow while a
        // large group is merged.
        std::size_t quads = 0;
        for (const AssetCube* c : cubes) {
            quads += static_cast<std::size_t>(std::popcount(c->keptFaces));
        }
        auto mesh = std::make_shared<engine::Mesh>();
        const std::size_t v = quad_->positions.size() * quads;
        mesh->positions.reserve(v);
        mesh->normals.reserve(quad_->normals.empty() ? 0 : v);
        mesh->uvs.reserve(quad_->uvs.empty() ? 0 : v);
        mesh->indices.reserve(quad_->indices.size() * quads);
        for (const AssetCube* c : cubes) {
            AppendFaces(*c, *mesh);
        }
        return mesh;
    }

    Node* AddCube(Node& group, const AssetCube& c, const engine::MaterialPtr& number) {
        Node* cube = group.CreateChild("cube");
        cube->SetLocalPosition(c.position);
        cube->SetLocalScale(engine::Vec3(asset_.cubeSize));
        // Starts disabled: the group's merged surface shows the cube until then, without a draw
        // per cube.
        AddRenderer(*cube, cube_, number, false);
        cube->AddComponent<engine::BoxCollider>();
        Node* faces = cube->CreateChild("faces");
        // The face quads are made ready but inactive, so their enabled renderers draw nothing
        // until this node is switched on.
        faces->SetActive(false);
        for (int f = 0; f < 6; ++f) {
            if ((c.keptFaces >> f & 1u) == 0) {
                continue;
            }
            const FaceQuad& spec = kFaceQuads[static_cast<std::size_t>(f)];
            Node* quad = faces->CreateChild(spec.name);
            // Measured in the cube's own space, so the node's scale multiplies it: the lift grows
            // with the cube size.
            quad->SetLocalPosition(spec.direction * ModelTreeBuilder::kPaintedFaceLift);
            quad->SetLocalRotation(ModelTreeBuilder::FaceRotation(f));
            AddRenderer(*quad, quad_, number, true);
        }
        auto* controller = cube->AddComponent<CubeController>();
        controller->colorIndex = c.colorIndex;
        controller->color = c.color;
        controller->visibleFace = c.visibleFace;
        for (const engine::Vec3& v : c.visibleFaces) {
            controller->visibleFaces.Add(v);
        }
        return cube;
    }

    // Merges the whole group once and shares that mesh among three renderers, which differ in
    // material and in whether they are enabled.
    void AddLevels(Node& group, const AssetGroup& g, const engine::MaterialPtr& number) {
        std::vector<const AssetCube*> all;
        all.reserve(g.cubes.size());
        for (const AssetCube& c : g.cubes) {
            all.push_back(&c);
        }
        const engine::MeshPtr surface = Merge(all);
        AddRenderer(group, surface, number, false);
        Node* far = group.CreateChild("LODObject");
        auto* farRenderer =
            AddRenderer(*far, surface, Pick(m_.model.farViewMaterials, g.lodMaterial, number), true);
        Node* org = group.CreateChild("LODObjectOrg");
        auto* orgRenderer = AddRenderer(*org, surface, number, true);
        // The two nearer levels both show the number material; only the third changes to the
        // far-view one.
        group.AddComponent<engine::LODGroup>()->SetLODs({
            {g.lodHeights[0], {orgRenderer}},
            {g.lodHeights[1], {orgRenderer}},
            {g.lodHeights[2], {farRenderer}},
        });
    }

    // `cubes` and `g.cubes` run in parallel, so one index finds both a cube's node and its asset
    // data.
    void AddBlock(Node& group, const AssetGroup& g, const AssetBlock& b, const std::vector<Node*>& cubes) {
        Node* node = group.CreateChild(b.name);
        auto* block = node->AddComponent<BlockOfCube>();
        std::vector<const AssetCube*> members;
        block->cubeInBlock.reserve(b.cubeInBlock.size());
        for (int i : b.cubeInBlock) {
            block->cubeInBlock.emplace_back(cubes[static_cast<std::size_t>(i)]);
            members.push_back(&g.cubes[static_cast<std::size_t>(i)]);
        }
        auto* renderer = AddRenderer(*node, Merge(members), plain_, false);
        // Overrides the colour for this renderer alone. `plain_` is shared by all the blocks, so
        // changing the material would change every one of them.
        engine::MaterialPropertyBlock none;
        none.SetColor(engine::kColorProperty, engine::Color(0, 0, 0, 0));
        renderer->SetPropertyBlock(none);
    }

    void AddGroup(Node& root, const AssetGroup& g) {
        Node* group = root.CreateChild(g.name);
        const engine::MaterialPtr number = Pick(m_.model.numberMaterials, g.numberMaterial, plain_);
        std::vector<Node*> cubes;
        cubes.reserve(g.cubes.size());
        for (const AssetCube& c : g.cubes) {
            cubes.push_back(AddCube(*group, c, number));
        }
        AddLevels(*group, g, number);
        std::vector<Node*> blocks;
        for (const AssetBlock& b : g.blocks) {
            AddBlock(*group, g, b, cubes);
            // AddBlock has just added the block as the group's last child. `blocks` thus follows
            // the order of `g.blocks`, which the cubes' block numbers refer to.
            blocks.push_back(group->GetChild(group->ChildCount() - 1));
        }
        // A second pass, because the block nodes did not exist when the cubes were made.
        for (std::size_t i = 0; i < cubes.size(); ++i) {
            cubes[i]->GetComponent<CubeController>()->currentBlockObject =
                blocks[static_cast<std::size_t>(g.cubes[i].block)];
        }
        auto* controller = group->AddComponent<ColorController>();
        controller->colorIndex = g.colorIndex;
        controller->originalColor = g.originalColor;
        controller->listCubeRemains.reserve(g.listCubeRemains.size());
        for (int i : g.listCubeRemains) {
            controller->listCubeRemains.emplace_back(cubes[static_cast<std::size_t>(i)]);
        }
    }

    void AddGround(Node& root) {
        Node* ground = root.CreateChild("ground");
        ground->SetLocalPosition(asset_.ground.position);
        // Uses the top face's turn, so the quad lies flat and its y scale runs along z.
        ground->SetLocalRotation(ModelTreeBuilder::FaceRotation(0));
        ground->SetLocalScale(asset_.ground.scale);
        engine::MaterialPtr material = m_.ground;
        if (!material) {
            material = engine::Material::Create("ground", engine::Color(0.86f, 0.88f, 0.84f, 1.0f));
        }
        AddRenderer(*ground, quad_, std::move(material), true);
    }

    // The asset and the materials are only referred to, so both must outlive the builder.
    const ModelAsset& asset_;
    const ModelTreeMaterials& m_;
    engine::MaterialPtr plain_;
    engine::MeshPtr quad_;
    engine::MeshPtr cube_;
    std::array<engine::Mesh, 6> unitFaces_{};
};

}  // namespace

// The cases follow the order of kFaceQuads and the bits of `keptFaces`; reordering one without the
// others would put faces on the wrong sides. The default is no turn, which serves face 5.
engine::Quat ModelTreeBuilder::FaceRotation(int faceQuad) {
    // The quad faces -z: turn that onto top, bottom, left, right, forward, back.
    switch (faceQuad) {
        case 0:
            return engine::AngleAxis(90, engine::kRight);
        case 1:
            return engine::AngleAxis(-90, engine::kRight);
        case 2:
            return engine::AngleAxis(90, engine::kUp);
        case 3:
            return engine::AngleAxis(-90, engine::kUp);
        case 4:
            return engine::AngleAxis(180, engine::kUp);
        default:
            return engine::Quat(1, 0, 0, 0);
    }
}

// The builder lives for this one call, within the lifetime of both arguments.
std::unique_ptr<engine::Node> ModelTreeBuilder::Build(const ModelAsset& asset,
                                                      const ModelTreeMaterials& materials) {
    return TreeBuilder(asset, materials).Build();
}

}  // namespace Kelvane
