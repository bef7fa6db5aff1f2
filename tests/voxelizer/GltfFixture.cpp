/*
 * Builds small glTF models in memory and writes them to disk with their binary data and textures.
 * Box and QuadFacingPlusZ make plain geometry; AddMesh and AddSkin pass raw arrays to Accessor,
 * which appends the bytes to buffer_ and describes them in doc_. Add returns each new item's
 * index, and glTF items refer to one another by those indices, so an item has to be added before
 * whatever names it. Write comes last, because it records the final buffer size.
 */
#include "GltfFixture.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace Kelvane::test {

namespace {

constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kUnsignedByte = 5121;

}  // namespace

// The outward winding holds only while a is the low corner and b the high one on every axis. Faces
// share no vertices, so each can carry the full texture square: 24 vertices and 36 indices in all.
GltfMesh Box(engine::Vec3 a, engine::Vec3 b) {
    GltfMesh m;
    // Each face: four corners counter-clockwise seen from outside.
    const engine::Vec3 faces[6][4] = {
        {{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}},  // +z
        {{b.x, a.y, a.z}, {a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}},  // -z
        {{b.x, a.y, b.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}},  // +x
        {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}},  // -x
        {{a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z}},  // +y
        {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}},  // -y
    };
    const engine::Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& face : faces) {
        // Indices count from the vertices already stored: the third face starts at 8 and gives
        // triangles 8, 9, 10 and 8, 10, 11.
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        for (int i = 0; i < 4; ++i) {
            m.positions.push_back(face[i]);
            m.uvs.push_back(uv[i]);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

GltfMesh QuadFacingPlusZ(engine::Vec2 min, engine::Vec2 max, float z) {
    GltfMesh m;
    m.positions = {{min.x, min.y, z}, {max.x, min.y, z}, {max.x, max.y, z}, {min.x, max.y, z}};
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

int GltfFixture::Add(const char* list, nlohmann::json item) {
    // A list not yet in the document starts as null, and push_back turns it into an array, so the
    // first item gets index 0.
    nlohmann::json& items = doc_[list];
    items.push_back(std::move(item));
    return static_cast<int>(items.size()) - 1;
}

int GltfFixture::Accessor(const void* data, std::size_t bytes, std::size_t count, int componentType,
                          const char* type, bool withBounds, const std::vector<engine::Vec3>* points) {
    // glTF wants an accessor's offset to be a multiple of its component size, at most 4 bytes
    // here. A buffer of 5 bytes is padded to 8 before the offset is taken.
    while (buffer_.size() % 4 != 0) {
        buffer_.push_back(0);
    }
    const std::size_t offset = buffer_.size();
    buffer_.resize(offset + bytes);
    std::memcpy(buffer_.data() + offset, data, bytes);
    const int view = Add("bufferViews", {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
    nlohmann::json accessor = {
        {"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
    // glTF requires min and max on POSITION accessors; other callers leave points null and get no
    // bounds.
    if (withBounds && points != nullptr && !points->empty()) {
        engine::Vec3 lo = points->front();
        engine::Vec3 hi = lo;
        for (const engine::Vec3& p : *points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        accessor["min"] = {lo.x, lo.y, lo.z};
        accessor["max"] = {hi.x, hi.y, hi.z};
    }
    return Add("accessors", std::move(accessor));
}

int GltfFixture::AddMesh(const GltfMesh& mesh, int material, bool skinned) {
    nlohmann::json attributes;
    attributes["POSITION"] = Accessor(mesh.positions.data(), mesh.positions.size() * sizeof(engine::Vec3),
                                      mesh.positions.size(), kFloat, "VEC3", true, &mesh.positions);
    if (!mesh.uvs.empty()) {
        attributes["TEXCOORD_0"] = Accessor(mesh.uvs.data(), mesh.uvs.size() * sizeof(engine::Vec2),
                                            mesh.uvs.size(), kFloat, "VEC2");
    }
    if (skinned) {
        // Every vertex follows joint 0 of the skin with full weight. Its four weights are 1, 0, 0,
        // 0, so vertex 2 sets weights[8].
        const std::vector<std::uint8_t> joints(mesh.positions.size() * 4, 0);
        std::vector<float> weights(mesh.positions.size() * 4, 0.0f);
        for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
            weights[v * 4] = 1.0f;
        }
        attributes["JOINTS_0"] =
            Accessor(joints.data(), joints.size(), mesh.positions.size(), kUnsignedByte, "VEC4");
        attributes["WEIGHTS_0"] =
            Accessor(weights.data(), weights.size() * sizeof(float), mesh.positions.size(), kFloat, "VEC4");
    }
    nlohmann::json primitive = {
        {"attributes", attributes},
        {"indices", Accessor(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t),
                             mesh.indices.size(), kUnsignedInt, "SCALAR")}};
    // A negative index leaves the primitive without a material.
    if (material >= 0) {
        primitive["material"] = material;
    }
    return Add("meshes", {{"primitives", {primitive}}});
}

int GltfFixture::AddTexture(const std::string& imageFile) {
    const int image = Add("images", {{"uri", imageFile}});
    // One nearest-filtering sampler is made with the first texture and shared by the rest, which
    // is why index 0 is always right below.
    if (!doc_.contains("samplers")) {
        Add("samplers", {{"magFilter", 9728}, {"minFilter", 9728}});
    }
    return Add("textures", {{"source", image}, {"sampler", 0}});
}

// Expects one inverse bind matrix per joint, in the same order as joints.
int GltfFixture::AddSkin(const std::vector<int>& joints,
                         const std::vector<std::array<float, 16>>& inverseBinds) {
    std::vector<float> matrices;
    for (const auto& m : inverseBinds) {
        matrices.insert(matrices.end(), m.begin(), m.end());
    }
    const int accessor =
        Accessor(matrices.data(), matrices.size() * sizeof(float), inverseBinds.size(), kFloat, "MAT4");
    return Add("skins", {{"joints", joints}, {"inverseBindMatrices", accessor}});
}

std::array<float, 16> GltfFixture::Translation(engine::Vec3 t) {
    // glTF stores matrices column by column, so the offset sits in elements 12 to 14.
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1};
}

void GltfFixture::Write(const std::filesystem::path& gltf, const std::vector<int>& roots) {
    // The data file lies beside the model under the same stem, and the bare file name works as a
    // relative URI: model.gltf refers to model.bin.
    const std::string bin = gltf.stem().string() + ".bin";
    doc_["asset"] = {{"version", "2.0"}};
    doc_["scene"] = 0;
    doc_["scenes"] = nlohmann::json::array({{{"nodes", roots}}});
    doc_["buffers"] = nlohmann::json::array({{{"uri", bin}, {"byteLength", buffer_.size()}}});
    std::ofstream(gltf.parent_path() / bin, std::ios::binary)
        .write(reinterpret_cast<const char*>(buffer_.data()), static_cast<std::streamsize>(buffer_.size()));
    std::ofstream(gltf) << doc_.dump(1);
}

void WriteRgbaPng(const std::filesystem::path& path, const std::vector<std::array<std::uint8_t, 4>>& texels) {
    // libpng's simplified API needs the struct zeroed and its version set before use.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texels.size());
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    // The texels form a single row, one pixel each; a row stride of 0 lets libpng work it out from
    // the width.
    if (png_image_write_to_file(&image, path.c_str(), 0, texels.data(), 0, nullptr) == 0) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace Kelvane::test
