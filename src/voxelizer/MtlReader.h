#pragma once
// Reads an MTL material library into the OBJ reader's materials the way Assimp's MTL importer
// does, for the statements the converter needs (newmtl, Kd, map_Kd) and the common ones that
// change nothing it uses (colours, exponents, opacity, illumination, other texture maps).
// Anything else, or any statement in a form Assimp might read differently or refuse, makes
// Read return false: the whole OBJ file then goes to Assimp.
#include <cstdint>
#include <string>
#include <string_view>

#include "voxelizer/ObjMaterials.h"

namespace Kelvane {

class MtlReader {
public:
    // `text` must be followed by a zero byte. `meshMaterial`, when not null, is the material of
    // the OBJ reader's current mesh, which a newly named material becomes (as in Assimp).
    // `refusal` is set when false means that the library cannot be read at all (Assimp would
    // fail on it in a way worse than an error).
    static bool Read(std::string_view text, ObjMaterials& materials, std::uint32_t* meshMaterial,
                     std::string& refusal);
};

}  // namespace Kelvane
