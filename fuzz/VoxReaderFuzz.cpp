// The .vox reader on any bytes: it reads a scene or refuses with a reason, and a scene it
// reads holds only coloured voxels.
#include "FuzzSupport.h"
#include "voxelizer/VoxReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto scene = Kelvane::VoxReader::Read(std::vector<std::uint8_t>(data, data + size), error);
    FUZZ_CHECK(scene.has_value() == error.empty());
    if (scene) {
        for (const Kelvane::VoxVoxel& v : scene->voxels) {
            FUZZ_CHECK(v.colorIndex != 0);
        }
    }
    return 0;
}
