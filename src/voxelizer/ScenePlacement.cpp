/*
 * Walks the node tree twice: construction records each node's world transform and name, then Run
 * goes depth first and emits one set of world positions per mesh reference. The first walk has to
 * be complete before the second starts, because a skin may name a joint anywhere in the tree.
 * Meshes with bones are blended from their joints, the others take the transform of the node that
 * draws them.
 */
#include "voxelizer/ScenePlacement.h"

#include <map>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace Kelvane {

namespace {

class Placer {
public:
    explicit Placer(const aiScene& scene) : scene_(scene) {
        if (scene.mRootNode != nullptr) {
            Globals(*scene.mRootNode, aiMatrix4x4{});
        }
    }

    std::vector<PlacedMesh> Run() {
        if (scene_.mRootNode != nullptr) {
            Visit(*scene_.mRootNode);
        }
        // Gives the list away, so a Placer is good for one Run.
        return std::move(out_);
    }

private:
    void Globals(const aiNode& node, const aiMatrix4x4& parent) {
        const aiMatrix4x4 global = parent * node.mTransformation;
        global_.emplace(&node, global);
        // emplace keeps the first entry, so where names repeat a joint means the first such node
        // in depth-first order.
        byName_.emplace(std::string(node.mName.C_Str()), &node);
        for (unsigned i = 0; i < node.mNumChildren; ++i) {
            Globals(*node.mChildren[i], global);
        }
    }

    void Visit(const aiNode& node) {
        for (unsigned i = 0; i < node.mNumMeshes; ++i) {
            if (node.mMeshes[i] < scene_.mNumMeshes) {
                const aiMesh& mesh = *scene_.mMeshes[node.mMeshes[i]];
                out_.push_back({&mesh, mesh.mNumBones > 0 ? Skinned(mesh, node) : Rigid(mesh, node)});
            }
        }
        for (unsigned i = 0; i < node.mNumChildren; ++i) {
            Visit(*node.mChildren[i]);
        }
    }

    std::vector<aiVector3D> Rigid(const aiMesh& mesh, const aiNode& node) const {
        const aiMatrix4x4& m = global_.at(&node);
        std::vector<aiVector3D> out(mesh.mNumVertices);
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            out[v] = m * mesh.mVertices[v];
        }
        return out;
    }

    std::vector<aiVector3D> Skinned(const aiMesh& mesh, const aiNode& node) const {
        std::vector<aiVector3D> sum(mesh.mNumVertices, aiVector3D(0, 0, 0));
        std::vector<float> weight(mesh.mNumVertices, 0.0f);
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiBone& bone = *mesh.mBones[b];
            auto joint = byName_.find(bone.mName.C_Str());
            if (joint == byName_.end()) {
                engine::Log::Warning(engine::Format(
                    "mesh '{0}': joint '{1}' of its skin is not in the scene; the mesh is placed by its node",
                    mesh.mName.C_Str(), bone.mName.C_Str()));
                // Drops what earlier bones have summed, so a mesh is not left half skinned.
                return Rigid(mesh, node);
            }
            // Applied right to left: the offset matrix takes the vertex into the joint's space,
            // then the joint's global transform takes it to the world.
            const aiMatrix4x4 m = global_.at(joint->second) * bone.mOffsetMatrix;
            for (unsigned w = 0; w < bone.mNumWeights; ++w) {
                const aiVertexWeight& vw = bone.mWeights[w];
                if (vw.mVertexId < mesh.mNumVertices) {
                    sum[vw.mVertexId] += vw.mWeight * (m * mesh.mVertices[vw.mVertexId]);
                    weight[vw.mVertexId] += vw.mWeight;
                }
            }
        }
        // Weights should add up to one; a vertex no joint moves stays where the mesh has it.
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            // Dividing evens out weights that do not: 0.5 at x = 2 and 0.3 at x = 4 sum to 2.2,
            // and 2.2 / 0.8 gives 2.75.
            sum[v] = weight[v] > 0.0f ? sum[v] / weight[v] : mesh.mVertices[v];
        }
        return sum;
    }

    const aiScene& scene_;
    std::map<const aiNode*, aiMatrix4x4> global_;
    std::map<std::string, const aiNode*> byName_;
    std::vector<PlacedMesh> out_;
};

}  // namespace

std::vector<PlacedMesh> ScenePlacement::Place(const aiScene& scene) {
    return Placer(scene).Run();
}

}  // namespace Kelvane
