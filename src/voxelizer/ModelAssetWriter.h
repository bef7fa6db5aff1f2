#pragma once
// Writes the model asset file (format described in docs/model-asset.md).
#include <cstdint>
#include <string>
#include <vector>

#include "voxelizer/ModelAsset.h"

namespace Kelvane {

class ModelAssetWriter {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr char kSignature[9] = "CUBEPMDL";
    static constexpr char kEndMarker[5] = "END.";

    static std::vector<std::uint8_t> Write(const ModelAsset& model);
    // Written atomically; false (and an error in the log) when the file cannot be written.
    static bool Save(const ModelAsset& model, const std::string& path);
};

}  // namespace Kelvane
