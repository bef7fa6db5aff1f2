/*
 * Turns a model into voxels in two passes over shared cell records. The first gives each cube a
 * palette index and a cell, adds a voxel when the cell is new and counts a vote for the colour.
 * The second overwrites each voxel's provisional colour with the winner of its cell, which is
 * known only once all cubes have voted.
 */
#include "voxelizer/VoxExporter.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Format.h"

namespace Kelvane {

namespace {

struct Cell {
    std::size_t voxel;  // index into the scene's voxels
    // Cubes per palette index, in the order the colours reached the cell.
    std::vector<std::pair<std::uint8_t, int>> votes;
};

// Packs 21 bits per axis into 63, so keys are distinct while each coordinate stays within 0 to
// 2,097,151. Cell (1, 2, 0) gives 1 + 2 * 2,097,152 = 4,194,305.
std::uint64_t CellKey(int x, int y, int z) {
    auto part = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v) & 0x1FFFFFu); };
    return part(x) | part(y) << 21 | part(z) << 42;
}

// Needs at least one vote, which Export adds as soon as it makes a cell. The strict comparison
// keeps the earlier colour on a tie.
std::uint8_t Majority(const Cell& cell) {
    std::pair<std::uint8_t, int> best = cell.votes.front();
    for (const auto& vote : cell.votes) {
        if (vote.second > best.second) {
            best = vote;
        }
    }
    return best.first;
}

}  // namespace

std::optional<VoxScene> VoxExporter::Export(const ModelAsset& model, std::string& error,
                                            std::size_t* merged) {
    // The negated test also refuses a cube size that is not a number; the size is a divisor below.
    if (model.CubeCount() == 0 || !(model.cubeSize > 0.0f)) {
        error = "the model has no cubes to export";
        return std::nullopt;
    }
    VoxScene scene;
    scene.hasPalette = true;
    std::unordered_map<std::uint32_t, std::uint8_t> paletteIndex;
    auto cell = [&](float v, float origin) {
        return static_cast<int>(std::floor((v - origin) / model.cubeSize));
    };
    std::unordered_map<std::uint64_t, Cell> cells;
    std::size_t shared = 0;
    for (const AssetGroup& g : model.groups) {
        for (const AssetCube& c : g.cubes) {
            const Rgba8 colour = Rgba8::Quantise(c.color);
            auto found = paletteIndex.find(colour.Packed());
            if (found == paletteIndex.end()) {
                // Index 0 means empty, so colours take 1 to 255. One more would wrap to 0 in the
                // cast.
                if (paletteIndex.size() == 255) {
                    error = "the model has more than 255 colours; a .vox palette holds 255";
                    return std::nullopt;
                }
                const auto index = static_cast<std::uint8_t>(paletteIndex.size() + 1);
                scene.palette[index] = colour;
                found = paletteIndex.emplace(colour.Packed(), index).first;
            }
            const VoxVoxel voxel{cell(c.position.x, model.boundsMin.x), cell(c.position.z, model.boundsMin.z),
                                 cell(c.position.y, model.boundsMin.y), found->second};
            // The cell stores the index its voxel is about to get, so the push must follow
            // directly when the cell is fresh.
            auto [at, fresh] =
                cells.try_emplace(CellKey(voxel.x, voxel.y, voxel.z), Cell{scene.voxels.size(), {}});
            if (fresh) {
                scene.voxels.push_back(voxel);
            } else {
                ++shared;
            }
            auto vote = std::find_if(at->second.votes.begin(), at->second.votes.end(),
                                     [&](const auto& v) { return v.first == voxel.colorIndex; });
            if (vote == at->second.votes.end()) {
                at->second.votes.emplace_back(voxel.colorIndex, 1);
            } else {
                ++vote->second;
            }
        }
    }
    // Map order does not matter here, as each cell writes only its own voxel.
    for (const auto& [key, c] : cells) {
        scene.voxels[c.voxel].colorIndex = Majority(c);
    }
    if (merged != nullptr) {
        *merged = shared;
    }
    return scene;
}

}  // namespace Kelvane
