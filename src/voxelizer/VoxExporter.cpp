#include "voxelizer/VoxExporter.h"

#include <cmath>
#include <unordered_map>

#include "engine/core/Format.h"

namespace Kelvane {

std::optional<VoxScene> VoxExporter::Export(const ModelAsset& model, std::string& error) {
    if (model.CubeCount() == 0 || !(model.cubeSize > 0.0f)) {
        error = "the model has no cubes to export";
        return std::nullopt;
    }
    VoxScene scene;
    scene.hasPalette = true;
    std::unordered_map<std::uint32_t, std::uint8_t> paletteIndex;
    auto cell = [&](float v, float origin) {
        return static_cast<int>(std::lround((v - origin) / model.cubeSize - 0.5f));
    };
    for (const AssetGroup& g : model.groups) {
        for (const AssetCube& c : g.cubes) {
            const Rgba8 colour = Rgba8::Quantise(c.color);
            auto found = paletteIndex.find(colour.Packed());
            if (found == paletteIndex.end()) {
                if (paletteIndex.size() == 255) {
                    error = "the model has more than 255 colours; a .vox palette holds 255";
                    return std::nullopt;
                }
                const auto index = static_cast<std::uint8_t>(paletteIndex.size() + 1);
                scene.palette[index] = colour;
                found = paletteIndex.emplace(colour.Packed(), index).first;
            }
            scene.voxels.push_back({cell(c.position.x, model.boundsMin.x),
                                    cell(c.position.z, model.boundsMin.z),
                                    cell(c.position.y, model.boundsMin.y), found->second});
        }
    }
    return scene;
}

}  // namespace Kelvane
