// The lean OBJ reader on any bytes. The input is an OBJ file, optionally followed by a line
// "====" and the text of the material library "lib.mtl" beside it. The reader reads the file
// or hands it back (to Assimp, which this target leaves out) or refuses it; a model it reads
// only indexes what it holds.
#include <cstring>
#include <string_view>

#include "FuzzSupport.h"
#include "voxelizer/ObjReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

namespace {

void Check(const Kelvane::ObjModel& model) {
    std::size_t corners = 0;
    for (const Kelvane::ObjPart& part : model.parts) {
        FUZZ_CHECK(part.firstCorner == corners);
        FUZZ_CHECK(part.corners > 0 &&
                   (part.triangles.empty() ? part.corners % 3 == 0 : part.triangles.size() % 3 == 0));
        for (const std::uint32_t corner : part.triangles) {
            FUZZ_CHECK(corner < part.corners);
        }
        FUZZ_CHECK(part.material < model.materials.size());
        corners += part.corners;
        for (std::uint32_t i = part.firstCorner; i < part.firstCorner + part.corners; ++i) {
            const Kelvane::ObjCorner& c = model.corners[i];
            FUZZ_CHECK(c.v < model.positions.size());
            FUZZ_CHECK(part.hasUvs ? c.t < model.uvs.size() : c.t == Kelvane::ObjMaterials::kNone);
        }
    }
    FUZZ_CHECK(corners == model.corners.size() && corners > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("\n====\n");
    const std::string obj = fuzz::ScratchFolder() + "/input.obj";
    const std::string mtl = fuzz::ScratchFolder() + "/lib.mtl";
    const std::string_view objText = input.substr(0, split);
    fuzz::WriteInput(obj, reinterpret_cast<const std::uint8_t*>(objText.data()), objText.size());
    if (split != std::string_view::npos) {
        const std::string_view mtlText = input.substr(split + 6);
        fuzz::WriteInput(mtl, reinterpret_cast<const std::uint8_t*>(mtlText.data()), mtlText.size());
    }
    std::string error;
    if (const std::optional<Kelvane::ObjModel> model = Kelvane::ObjReader::Read(obj, error)) {
        FUZZ_CHECK(error.empty());
        Check(*model);
    }
    fuzz::ClearScratchFolder();
    return 0;
}
