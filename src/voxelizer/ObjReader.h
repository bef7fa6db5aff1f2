#pragma once
// A lean reader for the OBJ files most exporters write: triangles and quads with or without
// texture coordinates, objects, groups and materials from an MTL library. It exists for speed:
// Assimp's OBJ importer copies every line, allocates per face and post-processes the scene, and
// reading a large textured mesh through it takes most of a small conversion. This reader parses
// the file in place and gives what Assimp gives, value for value (Assimp's own number parser,
// its mesh split per object, group and material, its split of quads, its material list and its
// log messages).
//
// Exactness is the contract: a file using anything outside that common ground (polygons of
// more than four corners, lines and points, vertex colours or weights, statements the reader
// does not know, unusual spacing or syntax, a missing or odd material library, indices out of
// range, anything Assimp would refuse) is not read here at all; Read returns nothing and the
// caller hands the file to Assimp unchanged.
#include <assimp/types.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "voxelizer/ObjMaterials.h"

namespace Kelvane {

// A face corner: indices into the file's positions and texture coordinates.
struct ObjCorner {
    std::uint32_t v = 0;
    std::uint32_t t = ObjMaterials::kNone;  // none
};

// One mesh of Assimp's scene: a run of faces of one material, every corner its own vertex.
struct ObjPart {
    std::uint32_t firstCorner = 0;
    std::uint32_t corners = 0;
    std::uint32_t material = 0;  // index into ObjModel::materials
    bool hasUvs = false;         // then every corner has a texture coordinate, else none has
    // Where the part has quads, each of its triangles as three corners counted from its first;
    // else empty: the corners make the triangles three by three.
    std::vector<std::uint32_t> triangles;
};

struct ObjModel {
    std::vector<aiVector3D> positions;  // the file's, in its order
    std::vector<engine::Vec2> uvs;      // the file's, in its order
    std::vector<ObjCorner> corners;     // parts in scene order; every index is in range
    std::vector<ObjPart> parts;
    std::vector<ObjMaterial> materials;  // Assimp's material list, the default one first
    std::set<std::string> missingMaterials;
    std::vector<std::string> messages;  // what Assimp would have logged besides those, in order
};

class ObjReader {
public:
    // The model, or nothing when the file is better read by Assimp (see above) or, with
    // `error` set, when it is not to be read at all.
    static std::optional<ObjModel> Read(const std::string& path, std::string& error);
};

}  // namespace Kelvane
