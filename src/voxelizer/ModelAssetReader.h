#pragma once
// Reads a model asset file. A file that is truncated, malformed, of another version or whose
// indices do not fit together (a block index out of range, a cube listed by two blocks, a
// bottom pair outside the model) is rejected with an error naming what is wrong and where;
// the returned model is then safe to walk without further range checks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "voxelizer/ModelAsset.h"

namespace Kelvane {

class ModelAssetReader {
public:
    static std::optional<ModelAsset> Read(const std::vector<std::uint8_t>& bytes, std::string& error);
    static std::optional<ModelAsset> Load(const std::string& path, std::string& error);
};

}  // namespace Kelvane
