#include "voxelizer/MeshImporter.h"

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "voxelizer/ImageDecoder.h"

namespace Kelvane {

namespace {

namespace fs = std::filesystem;

// Assimp reports what it skipped (unknown material names, broken chunks) through its logger.
class WarningStream : public Assimp::LogStream {
public:
    void write(const char* message) override {
        std::string text(message);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        engine::Log::Warning("mesh import: " + text);
    }
};

class LoggerScope {
public:
    LoggerScope() {
        Assimp::DefaultLogger::create("", Assimp::Logger::NORMAL, 0);
        Assimp::DefaultLogger::get()->attachStream(&stream_, Assimp::Logger::Warn | Assimp::Logger::Err);
    }
    ~LoggerScope() {
        Assimp::DefaultLogger::get()->detachStream(&stream_, Assimp::Logger::Warn | Assimp::Logger::Err);
        Assimp::DefaultLogger::kill();
    }
    LoggerScope(const LoggerScope&) = delete;
    LoggerScope& operator=(const LoggerScope&) = delete;

private:
    WarningStream stream_;
};

engine::Color ToColor(const aiColor4D& c) {
    return {c.r, c.g, c.b, c.a};
}

class TextureCache {
public:
    TextureCache(const aiScene& scene, fs::path folder) : scene_(scene), folder_(std::move(folder)) {}

    std::shared_ptr<const engine::Texture> Get(const std::string& reference,
                                               const std::string& materialName) {
        auto found = cache_.find(reference);
        if (found != cache_.end()) {
            return found->second;
        }
        auto texture = Load(reference, materialName);
        cache_.emplace(reference, texture);
        return texture;
    }

private:
    std::shared_ptr<const engine::Texture> Load(const std::string& reference,
                                                const std::string& materialName) {
        std::string error;
        if (const aiTexture* embedded = scene_.GetEmbeddedTexture(reference.c_str())) {
            auto texture = Embedded(*embedded, error);
            if (!texture) {
                engine::Log::Warning(engine::Format(
                    "embedded texture '{0}' of material '{1}' unreadable ({2}); using its diffuse colour",
                    reference, materialName, error));
            }
            return texture;
        }
        std::string path = reference;
        std::replace(path.begin(), path.end(), '\\', '/');
        const fs::path candidates[] = {fs::path(path), folder_ / path, folder_ / fs::path(path).filename()};
        for (const fs::path& candidate : candidates) {
            std::error_code ec;
            if (!candidate.empty() && fs::is_regular_file(candidate, ec)) {
                auto bytes = engine::FileSystem::ReadBytes(candidate.string());
                auto texture = bytes ? ImageDecoder::Decode(bytes->data(), bytes->size(), error) : nullptr;
                if (!texture) {
                    engine::Log::Warning(engine::Format(
                        "texture '{0}' of material '{1}' unreadable ({2}); using its diffuse colour",
                        candidate.string(), materialName, error));
                }
                return texture;
            }
        }
        engine::Log::Warning(engine::Format(
            "texture '{0}' of material '{1}' not found; using its diffuse colour", reference, materialName));
        return nullptr;
    }

    static std::shared_ptr<const engine::Texture> Embedded(const aiTexture& t, std::string& error) {
        if (t.mHeight == 0) {
            return ImageDecoder::Decode(reinterpret_cast<const unsigned char*>(t.pcData), t.mWidth, error);
        }
        auto texture = std::make_shared<engine::Texture>(
            static_cast<int>(t.mWidth), static_cast<int>(t.mHeight), engine::TextureFormat::RGBA8);
        for (unsigned y = 0; y < t.mHeight; ++y) {
            for (unsigned x = 0; x < t.mWidth; ++x) {
                const aiTexel& p = t.pcData[std::size_t{y} * t.mWidth + x];
                texture->SetPixel(static_cast<int>(x), static_cast<int>(t.mHeight - 1 - y),
                                  engine::Color::FromBytes(p.r, p.g, p.b, p.a));
            }
        }
        return texture;
    }

    const aiScene& scene_;
    fs::path folder_;
    std::map<std::string, std::shared_ptr<const engine::Texture>> cache_;
};

class Builder {
public:
    Builder(const aiScene& scene, const fs::path& folder) : scene_(scene), textures_(scene, folder) {}

    void AddMesh(const aiMesh& m) {
        const bool hasUvs = m.HasTextureCoords(0);
        const bool hasColors = m.HasVertexColors(0);
        const std::uint32_t material = MaterialFor(m.mMaterialIndex, hasUvs, hasColors);
        const auto base = static_cast<std::uint32_t>(out_.mesh.positions.size());
        for (unsigned i = 0; i < m.mNumVertices; ++i) {
            const aiVector3D& p = m.mVertices[i];
            // Files are right-handed; mirroring z makes them left-handed with the same front.
            out_.mesh.positions.push_back({p.x, p.y, -p.z});
            out_.mesh.uvs.push_back(hasUvs ? engine::Vec2{m.mTextureCoords[0][i].x, m.mTextureCoords[0][i].y}
                                           : engine::Vec2{0.0f});
            out_.vertexColors.push_back(hasColors ? ToColor(m.mColors[0][i]) : engine::Color::White());
        }
        for (unsigned f = 0; f < m.mNumFaces; ++f) {
            const aiFace& face = m.mFaces[f];
            if (face.mNumIndices != 3) {
                continue;
            }
            // The mirror turns the winding over; swapping two corners turns it back.
            out_.mesh.indices.insert(
                out_.mesh.indices.end(),
                {base + face.mIndices[0], base + face.mIndices[2], base + face.mIndices[1]});
            out_.triangleMaterial.push_back(material);
        }
    }

    SourceMesh Finish() {
        if (std::none_of(out_.materials.begin(), out_.materials.end(),
                         [](const SurfaceMaterial& s) { return s.vertexColors; })) {
            out_.vertexColors.clear();
        }
        return std::move(out_);
    }

private:
    std::uint32_t MaterialFor(unsigned index, bool hasUvs, bool hasColors) {
        const auto key = std::make_tuple(index, hasUvs, hasColors);
        auto found = materialIndex_.find(key);
        if (found != materialIndex_.end()) {
            return found->second;
        }
        SurfaceMaterial material;
        material.vertexColors = hasColors;
        if (index < scene_.mNumMaterials) {
            Describe(*scene_.mMaterials[index], hasUvs, material);
        }
        const auto id = static_cast<std::uint32_t>(out_.materials.size());
        out_.materials.push_back(std::move(material));
        materialIndex_.emplace(key, id);
        return id;
    }

    void Describe(const aiMaterial& source, bool hasUvs, SurfaceMaterial& material) {
        aiString name;
        source.Get(AI_MATKEY_NAME, name);
        material.name = name.C_Str();
        aiColor4D color;
        if (source.Get(AI_MATKEY_BASE_COLOR, color) == aiReturn_SUCCESS ||
            source.Get(AI_MATKEY_COLOR_DIFFUSE, color) == aiReturn_SUCCESS) {
            material.diffuse = ToColor(color);
        }
        aiString path;
        const bool textured = source.GetTexture(aiTextureType_BASE_COLOR, 0, &path) == aiReturn_SUCCESS ||
                              source.GetTexture(aiTextureType_DIFFUSE, 0, &path) == aiReturn_SUCCESS;
        if (!textured || path.length == 0) {
            return;
        }
        if (!hasUvs) {
            engine::Log::Warning(engine::Format(
                "material '{0}' has a texture but its mesh no texture coordinates; using its diffuse colour",
                material.name));
            return;
        }
        material.baseColorTexture = textures_.Get(path.C_Str(), material.name);
    }

    const aiScene& scene_;
    TextureCache textures_;
    SourceMesh out_;
    std::map<std::tuple<unsigned, bool, bool>, std::uint32_t> materialIndex_;
};

}  // namespace

std::optional<SourceMesh> MeshImporter::Load(const std::string& path, std::string& error) {
    LoggerScope logger;
    Assimp::Importer importer;
    // Pre-transforming flattens the node tree into world space and keeps skinned meshes in
    // their bind pose; points and lines are split off and ignored.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene* scene = importer.ReadFile(
        path, aiProcess_Triangulate | aiProcess_PreTransformVertices | aiProcess_SortByPType);
    if (scene == nullptr) {
        error = engine::Format("cannot read mesh '{0}': {1}", path, importer.GetErrorString());
        return std::nullopt;
    }
    Builder builder(*scene, fs::path(path).parent_path());
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        builder.AddMesh(*scene->mMeshes[i]);
    }
    SourceMesh mesh = builder.Finish();
    if (mesh.mesh.indices.empty()) {
        error = engine::Format("mesh '{0}' has no triangles", path);
        return std::nullopt;
    }
    return mesh;
}

}  // namespace Kelvane
