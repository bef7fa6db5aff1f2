// The model asset reader on any bytes: it reads a model or refuses with a reason; a model it
// reads goes through the check and the info tool, and writes back to the very same bytes.
#include <sstream>

#include "FuzzSupport.h"
#include "voxelizer/ModelAssetReader.h"
#include "voxelizer/ModelAssetWriter.h"
#include "voxelizer/ModelChecker.h"
#include "voxelizer/ModelInfo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string error;
    const auto model = Kelvane::ModelAssetReader::Read(bytes, error);
    FUZZ_CHECK(model.has_value() == error.empty());
    if (model) {
        Kelvane::ModelChecker::Check(*model);
        Kelvane::ModelInfo::Summary(*model);
        std::ostringstream json;
        Kelvane::ModelInfo::WriteJson(*model, json);
        FUZZ_CHECK(Kelvane::ModelAssetWriter::Write(*model) == bytes);
    }
    return 0;
}
