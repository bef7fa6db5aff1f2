#pragma once
// Test fixture: small glTF 2 files written by the test, their buffer in a .bin beside them.
// Nodes, materials and skins are given as JSON; meshes, boxes and skins' matrices as data.
#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Kelvane::test {

struct GltfMesh {
    std::vector<engine::Vec3> positions;
    std::vector<std::uint32_t> indices;  // counter-clockwise seen from outside (right-handed)
    std::vector<engine::Vec2> uvs;       // empty or one per position
};

// An axis-aligned box, its faces wound outwards, every face's uvs spanning 0..1.
GltfMesh Box(engine::Vec3 min, engine::Vec3 max);
// A square facing +z at depth z, uv u running with x and v with y.
GltfMesh QuadFacingPlusZ(engine::Vec2 min, engine::Vec2 max, float z);

class GltfFixture {
public:
    // `material` -1 for none; a skinned mesh has every vertex bound to joint 0 of its skin.
    int AddMesh(const GltfMesh& mesh, int material = -1, bool skinned = false);
    int AddMaterial(nlohmann::json material) { return Add("materials", std::move(material)); }
    // An image file beside the .gltf and a texture of it; returns the texture's index.
    int AddTexture(const std::string& imageFile);
    int AddNode(nlohmann::json node) { return Add("nodes", std::move(node)); }
    // Column-major 4x4 inverse bind matrices, one per joint.
    int AddSkin(const std::vector<int>& joints, const std::vector<std::array<float, 16>>& inverseBinds);
    // The scene holds the given root nodes.
    void Write(const std::filesystem::path& gltf, const std::vector<int>& roots);

    static std::array<float, 16> Translation(engine::Vec3 t);

private:
    int Add(const char* list, nlohmann::json item);
    int Accessor(const void* data, std::size_t bytes, std::size_t count, int componentType, const char* type,
                 bool withBounds = false, const std::vector<engine::Vec3>* points = nullptr);

    nlohmann::json doc_ = nlohmann::json::object();
    std::vector<std::uint8_t> buffer_;
};

// A PNG of `width` x 1 RGBA texels beside the test's files.
void WriteRgbaPng(const std::filesystem::path& path, const std::vector<std::array<std::uint8_t, 4>>& texels);

}  // namespace Kelvane::test
