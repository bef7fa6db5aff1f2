#pragma once
// Readable descriptions of a model asset: a short summary, or the whole structure as JSON
// (groups with their cubes, blocks, bottom cubes and the ground quad).
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "voxelizer/ModelAsset.h"

namespace Kelvane {

class ModelInfo {
public:
    static std::string Summary(const ModelAsset& model);
    static nlohmann::json Json(const ModelAsset& model);
    // Json(model).dump(), written as it is made.
    static void WriteJson(const ModelAsset& model, std::ostream& out);
};

}  // namespace Kelvane
