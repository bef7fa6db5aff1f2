/*
 * Caches the GL objects of meshes and textures, keyed by the object's address and made on first
 * request. Mesh and Texture upload again when the stored version differs from the object's own.
 * Each entry also watches whether its source still lives, since a new object may reuse the address
 * of a dead one. Sweep frees entries whose source is gone. Uploads and deletions need the context
 * that was current at construction to be current still.
 */
#include "engine/render/GpuResources.h"

#include "engine/render/Gl.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine {

namespace {

constexpr std::size_t kVertexFloats = 8;  // position, normal, uv

const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// An index past the last vertex would make the GPU read outside the vertex buffer, so a single one
// rejects the whole mesh.
bool IndicesInRange(const engine::Mesh& mesh) {
    const std::size_t count = mesh.positions.size();
    for (std::uint32_t index : mesh.indices) {
        if (index >= count) {
            return false;
        }
    }
    return true;
}

}  // namespace

// GL names mean something only in their own context, so the id is kept for the destructor to
// compare.
GpuResources::GpuResources() : contextId_(GlContext::CurrentId()) {}

GpuResources::~GpuResources() {
    if (contextId_ != GlContext::CurrentId()) {
        return;  // the context went first and took every GPU object with it
    }
    for (auto& [key, entry] : meshes_) {
        Free(entry);
    }
    for (auto& [key, entry] : textures_) {
        glDeleteTextures(1, &entry.name);
    }
}

void GpuResources::Free(MeshEntry& entry) {
    if (entry.gpu.vertexArray != 0) {
        glDeleteVertexArrays(1, &entry.gpu.vertexArray);
        glDeleteBuffers(1, &entry.gpu.vertexBuffer);
        glDeleteBuffers(1, &entry.gpu.indexBuffer);
    }
    // Clearing the names makes a later Upload generate new ones instead of binding deleted ones.
    entry.gpu = {};
}

// A matrix attribute takes four locations, one per column, and the colour follows at float 16. The
// offset is in bytes: column 2 starts 32 bytes after it. The pointer calls record the bound array
// buffer in the bound vertex array, so the caller must have bound both.
void GpuResources::BindInstanceAttributes(std::size_t offset) {
    const auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
    for (unsigned column = 0; column < 4; ++column) {
        glVertexAttribPointer(kModel + column, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(offset + column * 4 * sizeof(float)));
    }
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, Offset(offset + 16 * sizeof(float)));
}

void GpuResources::Upload(const engine::Mesh& mesh, MeshEntry& entry) {
    // Stored before the check, so a malformed mesh is logged once per version and not on every
    // request.
    entry.version = mesh.Version();
    entry.valid = !mesh.indices.empty() && mesh.indices.size() % 3 == 0 && IndicesInRange(mesh);
    if (!entry.valid) {
        if (!mesh.indices.empty()) {
            Log::Error("Renderer: a mesh with " + std::to_string(mesh.indices.size()) + " indices over " +
                       std::to_string(mesh.positions.size()) + " vertices is malformed and not drawn");
        }
        // Buffers from an earlier version may remain here; Mesh returns nullptr while the entry is
        // invalid, and the next good version fills them again.
        return;
    }
    const bool normals = mesh.normals.size() == mesh.positions.size();
    const bool uvs = mesh.uvs.size() == mesh.positions.size();
    // The zero fill stands in for missing normals or uvs, so one layout fits every mesh. Vertex 3
    // starts at float 24.
    std::vector<float> vertices(mesh.positions.size() * kVertexFloats, 0.0f);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        float* v = &vertices[i * kVertexFloats];
        v[0] = mesh.positions[i].x;
        v[1] = mesh.positions[i].y;
        v[2] = mesh.positions[i].z;
        if (normals) {
            v[3] = mesh.normals[i].x;
            v[4] = mesh.normals[i].y;
            v[5] = mesh.normals[i].z;
        }
        if (uvs) {
            v[6] = mesh.uvs[i].x;
            v[7] = mesh.uvs[i].y;
        }
    }
    GpuMesh& gpu = entry.gpu;
    if (gpu.vertexArray == 0) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(kVertexFloats * sizeof(float));
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, Offset(3 * sizeof(float)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, Offset(6 * sizeof(float)));
    // The vertex array remembers this binding, so it must be made while that array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    // The instance attributes read from a shared buffer, which may be bound only after the vertex
    // pointers above have recorded theirs. Divisor 1 advances them once per instance instead of
    // once per vertex.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (unsigned location = kModel; location <= kColor; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    BindInstanceAttributes(0);
    // Unbinding keeps later index buffer binds from changing this mesh's vertex array.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    gpu.hasNormals = normals;
    gpu.hasUvs = uvs;
    const Bounds bounds = mesh.ComputeBounds();
    gpu.boundsCenter = bounds.Center();
    // Half the box's diagonal, so the sphere encloses the box: a size of (2, 2, 1) has diagonal 3
    // and radius 1.5.
    gpu.boundsRadius = glm::length(bounds.Size()) * 0.5f;
}

const GpuMesh* GpuResources::Mesh(const MeshPtr& mesh) {
    if (!mesh) {
        return nullptr;
    }
    MeshEntry& entry = meshes_[mesh.get()];
    // True for a new entry and for one whose mesh died and left its address to this one. The
    // version alone cannot tell, as both meshes may have the same number.
    if (entry.source.expired()) {
        Free(entry);
        entry.source = mesh;
        Upload(*mesh, entry);
    } else if (entry.version != mesh->Version()) {
        Upload(*mesh, entry);
    }
    return entry.valid ? &entry.gpu : nullptr;
}

void GpuResources::Upload(const engine::Texture& texture, TextureEntry& entry) {
    entry.version = texture.Version();
    if (entry.name == 0) {
        glGenTextures(1, &entry.name);
    }
    glBindTexture(GL_TEXTURE_2D, entry.name);
    // Rows are packed without padding: an RGB row 3 pixels wide has 9 bytes, where the default
    // alignment of 4 would step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool rgba = texture.Format() == TextureFormat::RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_RGB8, texture.Width(), texture.Height(), 0,
                 rgba ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, texture.Pixels().data());
    // The smaller levels derive from level 0, so they are rebuilt after each upload.
    glGenerateMipmap(GL_TEXTURE_2D);
}

unsigned GpuResources::Texture(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture) {
        return 0;
    }
    TextureEntry& entry = textures_[texture.get()];
    // The old texture name can be kept for a new source, because glTexImage2D replaces both size
    // and format.
    if (entry.source.expired()) {
        entry.source = texture;
        Upload(*texture, entry);
    } else if (entry.version != texture->Version()) {
        Upload(*texture, entry);
    }
    return entry.name;
}

void GpuResources::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            Free(it->second);
            // The GL objects go first because their names live in the entry; erase then returns
            // the next position, so only the other branch advances.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
