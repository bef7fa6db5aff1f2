#include "voxelizer/ModelBuilder.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "voxelizer/BlockGrower.h"
#include "voxelizer/ColorMerger.h"

namespace Kelvane {

namespace {

using engine::Vec3;

Vec3 NormalisedOrZero(Vec3 v) {
    const float length = glm::length(v);
    return length >= 0.00001f ? v / length : Vec3{0.0f};
}

// Numbers colours in the order they first appear. Cubes come in runs of one colour, so the
// last colour found is checked before the table.
class ColorIndex {
public:
    // The colour's number, and whether it is new (then it gets `next`).
    std::pair<std::size_t, bool> Find(Rgba8 color, std::size_t next) {
        const std::uint32_t key = color.Packed();
        if (any_ && key == lastKey_) {
            return {lastNumber_, false};
        }
        const auto [at, fresh] = numbers_.try_emplace(key, next);
        any_ = true;
        lastKey_ = key;
        lastNumber_ = at->second;
        return {lastNumber_, fresh};
    }

private:
    std::unordered_map<std::uint32_t, std::size_t> numbers_;
    bool any_ = false;
    std::uint32_t lastKey_ = 0;
    std::size_t lastNumber_ = 0;
};

}  // namespace

std::vector<Rgba8> ModelBuilder::FitColors(const SampledModel& sampled, const BuildSettings& settings,
                                           BuildReport& report) {
    std::vector<Rgba8> distinct;
    std::vector<std::size_t> counts;
    std::vector<std::size_t> colorOf(sampled.cubes.size());
    ColorIndex index;
    for (std::size_t i = 0; i < sampled.cubes.size(); ++i) {
        const auto [at, fresh] = index.Find(sampled.cubes[i].color, distinct.size());
        if (fresh) {
            distinct.push_back(sampled.cubes[i].color);
            counts.push_back(0);
        }
        ++counts[at];
        colorOf[i] = at;
    }
    report.sampledColors = distinct.size();
    std::size_t limit = static_cast<std::size_t>(std::max(1, settings.numberMaterials));
    if (settings.maxColors > 0) {
        limit = std::min(limit, static_cast<std::size_t>(settings.maxColors));
    }
    const ColorMergeResult merged = ColorMerger::Merge(distinct, counts, limit);
    if (merged.colorsAfter < distinct.size()) {
        report.largestMergeDistance = merged.largestDistance;
        engine::Log::Info(engine::Format(
            "merged {0} colours into {1} to fit {2} colour numbers (widest merge: CIELAB distance {3})",
            distinct.size(), merged.colorsAfter, limit, merged.largestDistance));
    }
    std::vector<Rgba8> out(sampled.cubes.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = merged.mapped[colorOf[i]];
    }
    return out;
}

namespace {

// A group's sampled cubes (by index) in the order they join it: bottom cubes first.
struct Bucket {
    std::vector<std::uint32_t> bottom;
    std::vector<std::uint32_t> normal;
};

// A kept face quad is one whose direction is among the sides the cube was found from.
AssetCube MakeCube(const SampledCube& s, const engine::Color& color, int colorIndex) {
    AssetCube c;
    c.position = s.position;
    c.color = color;
    c.colorIndex = colorIndex;
    c.visibleFace = NormalisedOrZero(s.visibleFace);
    c.keptFaces = s.visibleFaces.Quads();
    c.visibleFaces = AssetFaceList(s.visibleFaces);
    return c;
}

}  // namespace

ModelAsset ModelBuilder::Build(const SampledModel& sampled, const BuildSettings& settings,
                               BuildReport* report) {
    BuildReport local;
    BuildReport& r = report != nullptr ? *report : local;
    const std::vector<Rgba8> colors = FitColors(sampled, settings, r);

    ModelAsset model;
    model.name = settings.modelName;
    model.cubeSize = sampled.cubeSize;
    model.numberOfCubeEachSetting = settings.numberOfCubeEachSetting;
    model.delayTime = settings.delayTime;
    model.boundsMin = sampled.min;
    model.boundsMax = sampled.max;
    model.sizeX = sampled.sizeX;
    model.sizeZ = sampled.sizeZ;

    std::vector<Bucket> buckets;
    ColorIndex bucketOf;
    for (std::size_t i = 0; i < sampled.cubes.size(); ++i) {
        const auto [bucket, fresh] = bucketOf.Find(colors[i], buckets.size());
        const int k = static_cast<int>(bucket);
        if (fresh) {
            buckets.emplace_back();
            AssetGroup g;
            g.name = k <= 0 ? "color" : "color" + std::to_string(k);
            g.colorIndex = k;
            g.originalColor = colors[i].ToColor();
            g.numberMaterial = k;
            g.lodMaterial = std::min(k, std::max(1, settings.lodMaterials) - 1);
            model.groups.push_back(std::move(g));
        }
        Bucket& b = buckets[static_cast<std::size_t>(k)];
        // Until every bottom cube is known, listCubeRemains holds a normal cube as the
        // complement of its place among the normal ones.
        std::vector<int>& remains = model.groups[static_cast<std::size_t>(k)].listCubeRemains;
        if (sampled.cubes[i].bottom) {
            model.coloredBotCubeIndex.push_back({k, static_cast<int>(b.bottom.size())});
            remains.push_back(static_cast<int>(b.bottom.size()));
            b.bottom.push_back(static_cast<std::uint32_t>(i));
        } else {
            remains.push_back(~static_cast<int>(b.normal.size()));
            b.normal.push_back(static_cast<std::uint32_t>(i));
        }
    }

    int blockCount = 0;
    std::vector<Vec3> positions;
    for (std::size_t k = 0; k < buckets.size(); ++k) {
        AssetGroup& g = model.groups[k];
        const Bucket& b = buckets[k];
        const auto bottoms = static_cast<int>(b.bottom.size());
        for (int& at : g.listCubeRemains) {
            at = at >= 0 ? at : bottoms + ~at;
        }
        g.cubes.reserve(b.bottom.size() + b.normal.size());
        positions.clear();
        // Every cube of the group has its colour, the same 8-bit value. Its cubes lie spread
        // among the other groups' in sampling order: each is asked for a few cubes ahead.
        constexpr std::size_t kAhead = 8;
        for (const std::vector<std::uint32_t>* list : {&b.bottom, &b.normal}) {
            for (std::size_t j = 0; j < list->size(); ++j) {
                if (j + kAhead < list->size()) {
                    __builtin_prefetch(&sampled.cubes[(*list)[j + kAhead]]);
                }
                const std::uint32_t i = (*list)[j];
                positions.push_back(sampled.cubes[i].position);
                g.cubes.push_back(MakeCube(sampled.cubes[i], g.originalColor, static_cast<int>(k)));
            }
        }
        BlockGrower::Grow(g, positions, model.cubeSize, blockCount);
    }
    r.groups = model.groups.size();

    model.ground.position = {(sampled.min.x + sampled.max.x) / 2, sampled.min.y,
                             (sampled.min.z + sampled.max.z) / 2};
    model.ground.scale = {1.2f * sampled.sizeX, 1.2f * sampled.sizeZ, 1.0f};
    return model;
}

}  // namespace Kelvane
