#pragma once
// GPU copies of meshes and textures, made on first use and refreshed when the CPU object's
// Version changes. Entries are keyed by the object and hold a weak reference to it, so an
// object freed and another made at the same address is never mistaken for the old one;
// entries of freed objects are dropped by Sweep.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/core/Texture.h"

namespace engine {

struct GpuMesh {
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int indexCount = 0;
    bool hasNormals = false;
    bool hasUvs = false;
    // A sphere around the vertices, in the mesh's space, for culling.
    Vec3 boundsCenter{0.0f};
    float boundsRadius = 0.0f;
};

class GpuResources {
public:
    GpuResources();
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    // nullptr for a mesh that cannot be drawn (no triangles, or indices past its vertices;
    // the latter is logged once per version).
    const GpuMesh* Mesh(const MeshPtr& mesh);
    // The GL texture name; refreshed when the version changed.
    unsigned Texture(const std::shared_ptr<engine::Texture>& texture);

    // Points the per-instance attributes of `mesh`'s vertex array at `offset` in the bound
    // instance buffer.
    static void BindInstanceAttributes(std::size_t offset);

    void Sweep();
    std::size_t MeshCount() const { return meshes_.size(); }
    std::size_t TextureCount() const { return textures_.size(); }

    // Attribute locations shared with the scene shader.
    static constexpr unsigned kPosition = 0;
    static constexpr unsigned kNormal = 1;
    static constexpr unsigned kUv = 2;
    static constexpr unsigned kModel = 3;  // four columns: 3..6
    static constexpr unsigned kColor = 7;
    // Floats per instance: the model matrix and the colour.
    static constexpr std::size_t kInstanceFloats = 20;

    // Set when the meshes are given their instance attributes (the instance buffer must be
    // bound while the vertex arrays are made).
    void SetInstanceBuffer(unsigned buffer) { instanceBuffer_ = buffer; }

private:
    struct MeshEntry {
        std::weak_ptr<const engine::Mesh> source;
        std::uint64_t version = 0;
        bool valid = false;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<engine::Texture> source;
        std::uint64_t version = 0;
        unsigned name = 0;
    };

    void Upload(const engine::Mesh& mesh, MeshEntry& entry);
    static void Free(MeshEntry& entry);
    static void Upload(const engine::Texture& texture, TextureEntry& entry);

    std::unordered_map<const engine::Mesh*, MeshEntry> meshes_;
    std::unordered_map<const engine::Texture*, TextureEntry> textures_;
    unsigned instanceBuffer_ = 0;
    std::uint64_t contextId_ = 0;
};

}  // namespace engine
