/*
 * Checks the input, gives OBJ files to ObjReader and everything else to Assimp, and gathers either
 * result into one SourceMesh. Assimp also gets the OBJ files that ObjReader declines without a
 * reason. Both ways feed the same Builder, which appends the vertices, mirrors them into the
 * engine's world and makes the surface materials, taking pictures from a TextureCache. In the
 * Assimp way the names of missing materials are collected while the file is read, so the Builder
 * can only be made after that. Finish comes last, since it moves the mesh out of the Builder.
 */
#include "voxelizer/MeshImporter.h"

#include <assimp/GltfMaterial.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <tuple>

#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "voxelizer/GlbHeader.h"
#include "voxelizer/ImageDecoder.h"
#include "voxelizer/InputFile.h"
#include "voxelizer/ObjReader.h"
#include "voxelizer/SampledModel.h"
#include "voxelizer/ScenePlacement.h"

namespace Kelvane {

namespace {

namespace fs = std::filesystem;

// Assimp reports what it skipped (unknown material names, broken chunks) through its logger.
// What it says of OBJ material libraries is collected to be told in the converter's words.
class WarningStream : public Assimp::LogStream {
public:
    // Assimp ends its messages with a newline and puts its own prefix before them, so line ends
    // are stripped and the known phrases are searched for anywhere in the text. Messages that
    // match neither phrase are logged at once; the two that match wait in the sets until the read
    // is over.
    void write(const char* message) override {
        std::string text(message);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        if (auto name = After(text, "OBJ: failed to locate material ", ", creating new material")) {
            missingMaterials.insert(*name);
        } else if (auto file = After(text, "OBJ: Unable to locate material file ", "")) {
            missingLibraries.insert(*file);
        } else {
            engine::Log::Warning("mesh import: " + text);
        }
    }

    // Sets, so that a name reported many times is kept once.
    std::set<std::string> missingMaterials;
    std::set<std::string> missingLibraries;

private:
    // Returns what follows `start`, less `end` if the text closes with it. "OBJ: failed to locate
    // material red, creating new material" gives "red". Only a missing `start` gives nothing; a
    // missing `end` leaves the rest whole.
    static std::optional<std::string> After(const std::string& text, const std::string& start,
                                            const std::string& end) {
        const std::size_t at = text.find(start);
        if (at == std::string::npos) {
            return std::nullopt;
        }
        std::string rest = text.substr(at + start.size());
        if (!end.empty() && rest.size() >= end.size() &&
            rest.compare(rest.size() - end.size(), end.size(), end) == 0) {
            rest.resize(rest.size() - end.size());
        }
        return rest;
    }
};

// Assimp's logger is global to the process, so it is put up for one read and taken down again when
// this object goes, on early returns too.
class LoggerScope {
public:
    LoggerScope() {
        // The last argument asks for none of Assimp's default streams, which leaves stream_ as the
        // only listener.
        Assimp::DefaultLogger::create("", Assimp::Logger::NORMAL, 0);
        Assimp::DefaultLogger::get()->attachStream(&stream_, Assimp::Logger::Warn | Assimp::Logger::Err);
    }
    ~LoggerScope() {
        // Must come before kill, which deletes the streams still attached, while stream_ is a
        // member and not on the heap. The severities must match those of attachStream, or the
        // stream would stay attached for the rest.
        Assimp::DefaultLogger::get()->detachStream(&stream_, Assimp::Logger::Warn | Assimp::Logger::Err);
        Assimp::DefaultLogger::kill();
    }
    // The logger holds the address of stream_, so a copy would carry a stream nobody writes to and
    // its destructor would take the logger down a second time.
    LoggerScope(const LoggerScope&) = delete;
    LoggerScope& operator=(const LoggerScope&) = delete;

    const WarningStream& Stream() const { return stream_; }

private:
    WarningStream stream_;
};

// Alpha is left out. The eight characters hold the sign, six digits and the terminator: bytes 255,
// 128, 0 give "#ff8000".
std::string Hex(const engine::Color& c) {
    const Rgba8 q = Rgba8::Quantise(c);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", q.r, q.g, q.b);
    return text;
}

engine::Color ToColor(const aiColor4D& c) {
    return {c.r, c.g, c.b, c.a};
}

// Keeps each picture under the reference exactly as the material spells it, so materials naming
// the same reference share one texture, while two spellings of one path are loaded separately.
class TextureCache {
public:
    // `scene`: where embedded textures are looked up; none for an OBJ file read without Assimp.
    TextureCache(const aiScene* scene, fs::path folder) : scene_(scene), folder_(std::move(folder)) {}

    std::shared_ptr<const engine::Texture> Get(const std::string& reference,
                                               const SurfaceMaterial& material) {
        auto found = cache_.find(reference);
        if (found != cache_.end()) {
            return found->second;
        }
        // A failed load is cached too, as null. A picture wanted by several materials is therefore
        // tried and warned of once, with the name and colour of the material that asked first.
        auto texture =
            Load(reference, material.name,
                 "; its faces take the material's plain colour " + Hex(material.diffuse) + " instead");
        cache_.emplace(reference, texture);
        return texture;
    }

private:
    std::shared_ptr<const engine::Texture> Load(const std::string& reference, const std::string& materialName,
                                                const std::string& instead) {
        std::string error;
        // Embedded pictures go before files. Assimp resolves the reference here, either an index
        // such as "*0" or a stored file name. Once one is found its result is final: if it cannot
        // be decoded, no file is looked for.
        if (const aiTexture* embedded = scene_ ? scene_->GetEmbeddedTexture(reference.c_str()) : nullptr) {
            auto texture = Embedded(*embedded, error);
            if (!texture) {
                engine::Log::Warning(
                    engine::Format("embedded texture '{0}' of material '{1}' unreadable ({2}){3}", reference,
                                   materialName, error, instead));
            }
            return texture;
        }
        std::string path = reference;
        // A backslash is an ordinary character in a POSIX file name; without this, filename()
        // below would return a whole Windows path as one name.
        std::replace(path.begin(), path.end(), '\\', '/');
        // Tried in this order: the path as written, the path under the model's folder, and the
        // bare file name in that folder, which finds pictures whose path belongs to another
        // machine. With the folder "m", "C:\art\wood.png" is tried last as "m/wood.png".
        const fs::path candidates[] = {fs::path(path), folder_ / path, folder_ / fs::path(path).filename()};
        for (const fs::path& candidate : candidates) {
            std::error_code ec;
            if (!candidate.empty() && fs::is_regular_file(candidate, ec)) {
                auto bytes = engine::FileSystem::ReadBytes(candidate.string());
                auto texture = bytes ? ImageDecoder::Decode(bytes->data(), bytes->size(), error) : nullptr;
                // The first candidate that is a regular file decides. If it cannot be read or
                // decoded the search ends here with null, even when a later candidate would exist.
                if (!texture) {
                    engine::Log::Warning(engine::Format("texture '{0}' of material '{1}' unreadable ({2}){3}",
                                                        candidate.string(), materialName, error, instead));
                }
                return texture;
            }
        }
        engine::Log::Warning(engine::Format("texture '{0}' of material '{1}' not found (nor in '{2}'){3}",
                                            reference, materialName, folder_.string(), instead));
        return nullptr;
    }

    static std::shared_ptr<const engine::Texture> Embedded(const aiTexture& t, std::string& error) {
        // Assimp marks a picture still in its file format by a height of 0, and mWidth is then its
        // size in bytes, not in pixels.
        if (t.mHeight == 0) {
            return ImageDecoder::Decode(reinterpret_cast<const unsigned char*>(t.pcData), t.mWidth, error);
        }
        auto texture = std::make_shared<engine::Texture>(
            static_cast<int>(t.mWidth), static_cast<int>(t.mHeight), engine::TextureFormat::RGBA8);
        for (unsigned y = 0; y < t.mHeight; ++y) {
            for (unsigned x = 0; x < t.mWidth; ++x) {
                const aiTexel& p = t.pcData[std::size_t{y} * t.mWidth + x];
                // Texels come top row first and the engine's textures are bottom-up, so the rows
                // are turned over: in a picture 4 high, row 0 lands in row 3.
                texture->SetPixel(static_cast<int>(x), static_cast<int>(t.mHeight - 1 - y),
                                  engine::Color::FromBytes(p.r, p.g, p.b, p.a));
            }
        }
        return texture;
    }

    // Borrowed from the importer, which must outlive this cache.
    const aiScene* scene_;
    fs::path folder_;
    std::map<std::string, std::shared_ptr<const engine::Texture>> cache_;
};

// Appends meshes to one SourceMesh while keeping its arrays in step: one uv for each position, one
// triangleMaterial for every three indices, and vertexColors either empty or as long as positions.
// The material list, settings and missing names are only referred to, so the caller keeps them
// alive while meshes are added.
class Builder {
public:
    Builder(std::span<const aiMaterial* const> materials, const aiScene* scene, const fs::path& folder,
            const MeshImportSettings& settings, const std::set<std::string>& missingMaterials)
        : materials_(materials),
          textures_(scene, folder),
          settings_(settings),
          missingMaterials_(missingMaterials) {}

    // Positions come from `placed`, already moved to where the node tree puts them; texture
    // coordinates, colours and faces come from the aiMesh. There must be one placed position for
    // each of its vertices.
    void AddMesh(const PlacedMesh& placed) {
        const aiMesh& m = *placed.mesh;
        const bool hasUvs = m.HasTextureCoords(0);
        const bool hasColors = m.HasVertexColors(0);
        const std::uint32_t material = MaterialFor(m.mMaterialIndex, hasUvs, hasColors);
        // Faces count vertices from the start of their own mesh, so their indices are shifted by
        // what is already stored: after a mesh of 24 vertices, the next one's vertex 0 is 24. This
        // has to be read before the positions are added.
        const auto base = static_cast<std::uint32_t>(out_.mesh.positions.size());
        // Happens once, at the first coloured mesh. From then on meshes without colours add white
        // as well: 10 plain vertices, 5 coloured and 3 plain give 10 whites, 5 colours and 3
        // whites, so that a vertex and its colour share an index.
        if (hasColors && !keepsColors_) {
            keepsColors_ = true;
            out_.vertexColors.assign(base, engine::Color::White());  // the meshes before had none
        }
        for (unsigned i = 0; i < m.mNumVertices; ++i) {
            out_.mesh.positions.push_back(Place(placed.positions[i]));
            out_.mesh.uvs.push_back(hasUvs ? engine::Vec2{m.mTextureCoords[0][i].x, m.mTextureCoords[0][i].y}
                                           : engine::Vec2{0.0f});
        }
        if (keepsColors_) {
            for (unsigned i = 0; i < m.mNumVertices; ++i) {
                out_.vertexColors.push_back(hasColors ? ToColor(m.mColors[0][i]) : engine::Color::White());
            }
        }
        for (unsigned f = 0; f < m.mNumFaces; ++f) {
            const aiFace& face = m.mFaces[f];
            // Any other face would break the rule of three indices to a triangle, and with it the
            // match between indices and triangleMaterial.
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

    // One mesh of an OBJ file read without Assimp, exactly as AddMesh takes Assimp's: its node
    // and the file's root carry no transform, every corner is a vertex of its own.
    void AddObjPart(const ObjModel& model, const ObjPart& part) {
        const std::uint32_t material = MaterialFor(part.material, part.hasUvs, false);
        const auto base = static_cast<std::uint32_t>(out_.mesh.positions.size());
        // aiMatrix4x4 starts as the identity. For finite positions the product below changes
        // nothing but the sign of a zero, which can turn from negative to positive.
        const aiMatrix4x4 placement;  // ScenePlacement's product of identities
        for (std::uint32_t i = part.firstCorner; i < part.firstCorner + part.corners; ++i) {
            const ObjCorner& c = model.corners[i];
            out_.mesh.positions.push_back(Place(placement * model.positions[c.v]));
            // A corner's t is used as an index only when the part has texture coordinates.
            out_.mesh.uvs.push_back(part.hasUvs ? model.uvs[c.t] : engine::Vec2{0.0f});
        }
        // The mirror turns the winding over; swapping two corners turns it back.
        if (part.triangles.empty()) {
            // Without a triangle list the corners themselves are the triangles, three at a time:
            // six corners give base + 0, 2, 1 and base + 3, 5, 4. The number of corners has to be
            // a multiple of three.
            for (std::uint32_t c = 0; c < part.corners; c += 3) {
                out_.mesh.indices.insert(out_.mesh.indices.end(), {base + c, base + c + 2, base + c + 1});
                out_.triangleMaterial.push_back(material);
            }
            return;
        }
        // Listed indices count from the part's first corner, not from the start of model.corners,
        // and so are shifted by base alone.
        for (std::size_t t = 0; t < part.triangles.size(); t += 3) {
            const std::uint32_t* c = &part.triangles[t];
            out_.mesh.indices.insert(out_.mesh.indices.end(), {base + c[0], base + c[2], base + c[1]});
            out_.triangleMaterial.push_back(material);
        }
    }

    void Reserve(std::size_t vertices, std::size_t faces) {
        out_.mesh.positions.reserve(vertices);
        out_.mesh.uvs.reserve(vertices);
        out_.mesh.indices.reserve(3 * faces);
        out_.triangleMaterial.reserve(faces);
    }

    // Room for the meshes to come, so the arrays are not copied as they grow.
    void Reserve(const std::vector<PlacedMesh>& placed) {
        std::size_t vertices = 0;
        std::size_t faces = 0;
        for (const PlacedMesh& p : placed) {
            vertices += p.mesh->mNumVertices;
            faces += p.mesh->mNumFaces;
        }
        Reserve(vertices, faces);
    }

    // A material or texture was missing and a plain colour stands in for it.
    bool LostSomething() const { return lost_; }

    // Leaves the Builder without its mesh, so nothing may be added afterwards. LostSomething can
    // still be asked, as lost_ is kept outside out_.
    SourceMesh Finish() { return std::move(out_); }

private:
    // With y up, (1, 2, 3) becomes (1, 2, -3). With z up it is first turned to (1, 3, -2) and then
    // mirrored to (1, 3, 2). A turn keeps the winding and the mirror reverses it, so triangles
    // swap two corners whatever the setting.
    engine::Vec3 Place(aiVector3D p) const {
        if (settings_.up == UpAxis::Z) {
            p = {p.x, p.z, -p.y};  // a quarter turn about x stands z-up files upright
        }
        // Files are right-handed; mirroring z makes them left-handed with the same front.
        return {p.x, p.y, -p.z};
    }

    // One material of the file can become several here, since a mesh without texture coordinates
    // cannot use its texture and vertex colours are a property of the material. Meshes that agree
    // in all three parts of the key share one entry, and its warnings are given once.
    std::uint32_t MaterialFor(unsigned index, bool hasUvs, bool hasColors) {
        const auto key = std::make_tuple(index, hasUvs, hasColors);
        auto found = materialIndex_.find(key);
        if (found != materialIndex_.end()) {
            return found->second;
        }
        SurfaceMaterial material;
        material.vertexColors = hasColors;
        // An index beyond the list is no failure: the mesh gets a material with the default
        // values.
        if (index < materials_.size()) {
            Describe(*materials_[index], hasUvs, material);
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
        // The base colour wins over the diffuse colour, and with neither the default stays. This
        // comes before the texture is sought because the warnings further down quote the colour.
        if (source.Get(AI_MATKEY_BASE_COLOR, color) == aiReturn_SUCCESS ||
            source.Get(AI_MATKEY_COLOR_DIFFUSE, color) == aiReturn_SUCCESS) {
            material.diffuse = ToColor(color);
        }
        DescribeAlpha(source, material);
        if (missingMaterials_.count(material.name) > 0) {
            Lose(material, "is used but not defined in the material library", " of its colours and textures");
            return;
        }
        aiString path;
        const bool textured = source.GetTexture(aiTextureType_BASE_COLOR, 0, &path) == aiReturn_SUCCESS ||
                              source.GetTexture(aiTextureType_DIFFUSE, 0, &path) == aiReturn_SUCCESS;
        // An empty path counts as having no texture: no warning, and nothing counted as lost.
        if (!textured || path.length == 0) {
            return;
        }
        // All of the mesh's uvs are 0 in this case, so the texture would be read at a single
        // point; the plain colour is taken instead.
        if (!hasUvs) {
            Lose(material, "has a texture but its mesh no texture coordinates", "");
            return;
        }
        material.baseColorTexture = textures_.Get(path.C_Str(), material);
        // Once set, lost_ stays set; a texture that failed earlier comes back from the cache as
        // null and counts here as well.
        lost_ = lost_ || !material.baseColorTexture;
    }

    void Lose(const SurfaceMaterial& material, const char* what, const char* insteadOf) {
        engine::Log::Warning(
            engine::Format("material '{0}' {1}; its faces take the plain colour {2} instead{3}",
                           material.name, what, Hex(material.diffuse), insteadOf));
        lost_ = true;
    }

    // Only glTF files say how alpha shows; every other format draws its surfaces opaque.
    static void DescribeAlpha(const aiMaterial& source, SurfaceMaterial& material) {
        aiString mode;
        // Without this key the material keeps its default mode and cutoff. With it, any text other
        // than "MASK" and "BLEND" means opaque.
        if (source.Get(AI_MATKEY_GLTF_ALPHAMODE, mode) != aiReturn_SUCCESS) {
            return;
        }
        const std::string text = mode.C_Str();
        material.alphaMode = text == "MASK"    ? AlphaMode::Mask
                             : text == "BLEND" ? AlphaMode::Blend
                                               : AlphaMode::Opaque;
        float cutoff = 0.5f;
        if (source.Get(AI_MATKEY_GLTF_ALPHACUTOFF, cutoff) == aiReturn_SUCCESS) {
            material.alphaCutoff = cutoff;
        }
    }

    std::span<const aiMaterial* const> materials_;
    TextureCache textures_;
    const MeshImportSettings& settings_;
    const std::set<std::string>& missingMaterials_;
    SourceMesh out_;
    std::map<std::tuple<unsigned, bool, bool>, std::uint32_t> materialIndex_;
    bool lost_ = false;
    bool keepsColors_ = false;  // a mesh has vertex colours: every vertex gets one
};

// A model drawn in one plain colour has one colour group: tell the user when a lost texture
// or material is the reason.
void WarnOfOneColour(const SourceMesh& mesh, bool somethingLost) {
    // Vertex colours or a single loaded texture can give the model more than one colour, so either
    // one silences the warning.
    if (!somethingLost || !mesh.vertexColors.empty()) {
        return;
    }
    std::set<std::uint32_t> colours;
    for (const SurfaceMaterial& m : mesh.materials) {
        if (m.baseColorTexture) {
            return;
        }
        // Compared after quantising, so colours that differ by less than a byte can show count as
        // one.
        colours.insert(Rgba8::Quantise(m.diffuse).Packed());
    }
    if (colours.size() == 1) {
        engine::Log::Warning(engine::Format(
            "with what is missing, the whole mesh is drawn in {0}: the model will have one colour",
            Hex(mesh.materials.front().diffuse)));
    }
}

// Both readers end here: the one source mesh, or the reason there is none.
std::optional<SourceMesh> Finish(Builder& builder, bool lostLibrary, const std::string& path,
                                 std::string& error) {
    // Both warnings and failure depend on the triangles: a mesh with vertices but no indices has
    // no surface and is refused before any word about its colours.
    SourceMesh mesh = builder.Finish();
    if (mesh.mesh.indices.empty()) {
        error = engine::Format("mesh '{0}' has no triangles", path);
        return std::nullopt;
    }
    WarnOfOneColour(mesh, builder.LostSomething() || lostLibrary);
    return mesh;
}

std::optional<SourceMesh> ReadWithAssimp(const std::string& path, std::string& error,
                                         const MeshImportSettings& settings) {
    // Declared before the importer, so it is up during the read and destroyed after the importer.
    // `lost` and the Builder refer into its stream, and `scene` belongs to the importer, so both
    // objects must live until Finish has returned.
    LoggerScope logger;
    Assimp::Importer importer;
    // Points and lines are split off and ignored; the node tree is placed by ScenePlacement,
    // which (unlike Assimp's pre-transforming) leaves skinned meshes where their joints put them.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // SortByPType is the step that acts on the removal set above. Triangulate cuts larger polygons
    // first, which leaves meshes made of triangles alone.
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate | aiProcess_SortByPType);
    if (scene == nullptr) {
        error = engine::Format("cannot read mesh '{0}': {1}", path, importer.GetErrorString());
        return std::nullopt;
    }
    const WarningStream& lost = logger.Stream();
    for (const std::string& library : lost.missingLibraries) {
        engine::Log::Warning(engine::Format(
            "material library '{0}' not found beside '{1}'; every material it should define is missing",
            library, path));
    }
    Builder builder({scene->mMaterials, scene->mNumMaterials}, scene, fs::path(path).parent_path(), settings,
                    lost.missingMaterials);
    const std::vector<PlacedMesh> placed = ScenePlacement::Place(*scene);
    builder.Reserve(placed);
    for (const PlacedMesh& p : placed) {
        builder.AddMesh(p);
    }
    return Finish(builder, !lost.missingLibraries.empty(), path, error);
}

// An OBJ file the lean reader took: Assimp's materials are made from its list so that the
// Builder describes them as it describes Assimp's.
std::optional<SourceMesh> FromObj(const ObjModel& model, const std::string& path, std::string& error,
                                  const MeshImportSettings& settings) {
    for (const std::string& message : model.messages) {
        engine::Log::Warning("mesh import: " + message);
    }
    std::vector<aiMaterial> materials(model.materials.size());
    // These point into `materials`, which has its full size from the start and must not grow, or
    // the pointers would dangle.
    std::vector<const aiMaterial*> pointers;
    pointers.reserve(materials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const ObjMaterial& m = model.materials[i];
        const aiString name(m.name);
        materials[i].AddProperty(&name, AI_MATKEY_NAME);
        // The Builder asks for a base colour and base colour texture first, finds neither, and
        // falls back to the diffuse ones given here. No alpha mode is set, so the default remains.
        materials[i].AddProperty(&m.diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
        if (!m.texture.empty()) {
            const aiString texture(m.texture);
            materials[i].AddProperty(&texture, AI_MATKEY_TEXTURE_DIFFUSE(0));
        }
        pointers.push_back(&materials[i]);
    }
    Builder builder(pointers, nullptr, fs::path(path).parent_path(), settings, model.missingMaterials);
    // Each corner becomes a vertex. The face count is only a guess at the room needed; parts with
    // a triangle list may hold another number.
    builder.Reserve(model.corners.size(), model.corners.size() / 3);
    for (const ObjPart& part : model.parts) {
        builder.AddObjPart(model, part);
    }
    return Finish(builder, false, path, error);
}

// Assimp reads a file by its extension: whatever ends in .obj goes to its OBJ importer.
bool IsObj(const std::string& path) {
    // Case does not matter, so "a.OBJ" counts. The length is tested first to keep the pointer
    // inside the string, and a path of just ".obj" does not count.
    return path.size() > 4 && ::strcasecmp(path.c_str() + path.size() - 4, ".obj") == 0;
}

std::optional<std::uintmax_t> CheckInput(const std::string& path, std::string& error) {
    const std::optional<std::uintmax_t> size = InputFile::Check(path, error);
    // The size is read only after Check has succeeded; whichever check fails first leaves its
    // reason in `error`.
    if (!size || !GlbHeader::Check(path, *size, error)) {
        return std::nullopt;
    }
    return size;
}

}  // namespace

std::optional<SourceMesh> MeshImporter::Load(const std::string& path, std::string& error,
                                             const MeshImportSettings& settings) {
    if (!CheckInput(path, error)) {
        return std::nullopt;
    }
    if (IsObj(path)) {
        std::string refusal;
        // Three outcomes: a model is used at once, a refusal with a reason fails the load, and no
        // model without a reason falls through to Assimp. `refusal` is separate from `error`
        // because its text is the test between the last two.
        if (std::optional<ObjModel> model = ObjReader::Read(path, refusal)) {
            return FromObj(*model, path, error, settings);
        }
        if (!refusal.empty()) {
            error = engine::Format("cannot read mesh '{0}': {1}", path, refusal);
            return std::nullopt;
        }
    }
    return ReadWithAssimp(path, error, settings);
}

std::optional<SourceMesh> MeshImporter::LoadWithAssimp(const std::string& path, std::string& error,
                                                       const MeshImportSettings& settings) {
    // The same checks as in Load, so a bad path or header fails with the same reason through
    // either entry.
    if (!CheckInput(path, error)) {
        return std::nullopt;
    }
    return ReadWithAssimp(path, error, settings);
}

}  // namespace Kelvane
