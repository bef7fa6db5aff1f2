#pragma once
// The materials of an OBJ file as Assimp's OBJ importer keeps them while it reads: a list in
// the order the names first appear (its default material first), and the current material,
// which both the OBJ file (usemtl) and its MTL libraries (newmtl) change.
#include <assimp/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kelvane {

// What the converter takes from a material; the rest of an MTL entry changes nothing it uses.
struct ObjMaterial {
    std::string name;
    aiColor3D diffuse{0.6f, 0.6f, 0.6f};  // Assimp's default for a material without Kd
    std::string texture;                  // map_Kd as written, "" for none
    int illumination = 1;                 // Assimp complains of models other than 0, 1 and 2
};

class ObjMaterials {
public:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

    ObjMaterials();

    // The index of the material of that name, or kNone.
    std::uint32_t Find(const std::string& name) const;
    // Appends a material with Assimp's defaults; the name must be new.
    std::uint32_t Add(const std::string& name);

    std::vector<ObjMaterial>& List() { return list_; }
    const std::vector<ObjMaterial>& List() const { return list_; }

    std::uint32_t current = kNone;

private:
    std::vector<ObjMaterial> list_;
    std::map<std::string, std::uint32_t> byName_;
};

}  // namespace Kelvane
