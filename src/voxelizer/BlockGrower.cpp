#include "voxelizer/BlockGrower.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace Kelvane {

namespace {

using engine::Vec3;

class Neighbourhood {
public:
    Neighbourhood(const std::vector<AssetCube>& cubes, float cubeSize) : cubes_(cubes), size_(cubeSize) {
        for (std::size_t i = 0; i < cubes.size(); ++i) {
            const Vec3& p = cubes[i].position;
            cells_[Key(Cell(p.x), Cell(p.y), Cell(p.z))].push_back(static_cast<int>(i));
        }
    }

    // Cubes whose box (edge = cube size) overlaps the sphere of radius cube size around cube i.
    std::vector<int> Overlapping(int i) const {
        const Vec3& p = cubes_[static_cast<std::size_t>(i)].position;
        const float reach = size_ * 1.5f;
        std::vector<int> out;
        for (std::int64_t x = Cell(p.x - reach); x <= Cell(p.x + reach); ++x) {
            for (std::int64_t y = Cell(p.y - reach); y <= Cell(p.y + reach); ++y) {
                for (std::int64_t z = Cell(p.z - reach); z <= Cell(p.z + reach); ++z) {
                    auto found = cells_.find(Key(x, y, z));
                    if (found == cells_.end()) {
                        continue;
                    }
                    for (int j : found->second) {
                        if (Touches(p, cubes_[static_cast<std::size_t>(j)].position)) {
                            out.push_back(j);
                        }
                    }
                }
            }
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

private:
    bool Touches(Vec3 centre, Vec3 box) const {
        const float half = size_ / 2;
        float d2 = 0;
        for (int a = 0; a < 3; ++a) {
            const float d = std::max(0.0f, std::abs(centre[a] - box[a]) - half);
            d2 += d * d;
        }
        return d2 <= size_ * size_;
    }
    std::int64_t Cell(float v) const { return static_cast<std::int64_t>(std::floor(v / size_)); }
    static std::int64_t Key(std::int64_t x, std::int64_t y, std::int64_t z) {
        constexpr std::int64_t kMask = (std::int64_t{1} << 21) - 1;
        return (x & kMask) | (y & kMask) << 21 | (z & kMask) << 42;
    }

    const std::vector<AssetCube>& cubes_;
    float size_;
    std::unordered_map<std::int64_t, std::vector<int>> cells_;
};

}  // namespace

void BlockGrower::Grow(AssetGroup& group, float cubeSize, int& blockCount) {
    std::vector<AssetCube>& cubes = group.cubes;
    const Neighbourhood near(cubes, cubeSize);
    std::vector<AssetBlock> made;
    std::vector<int> live;  // the group's block list, by index into `made`
    for (AssetCube& c : cubes) {
        c.block = -1;
    }
    auto join = [&](int cube, int block) {
        AssetCube& c = cubes[static_cast<std::size_t>(cube)];
        if (c.block != block) {
            c.block = block;
            made[static_cast<std::size_t>(block)].cubeInBlock.push_back(cube);
        }
    };
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        if (cubes[i].block >= 0) {
            continue;
        }
        const std::vector<int> around = near.Overlapping(static_cast<int>(i));
        int current = -1;
        for (int j : around) {
            const int other = cubes[static_cast<std::size_t>(j)].block;
            if (other < 0) {
                continue;
            }
            if (current < 0) {
                current = other;
            } else if (other != current) {
                --blockCount;
                live.erase(std::find(live.begin(), live.end(), other));
                for (int moved : made[static_cast<std::size_t>(other)].cubeInBlock) {
                    join(moved, current);
                }
                made[static_cast<std::size_t>(other)].cubeInBlock.clear();
            }
        }
        if (current < 0) {
            ++blockCount;
            current = static_cast<int>(made.size());
            made.push_back({"block" + std::to_string(blockCount), {}});
            live.push_back(current);
        }
        for (int j : around) {
            join(j, current);
        }
    }
    std::vector<int> renumber(made.size(), -1);
    group.blocks.clear();
    for (int b : live) {
        renumber[static_cast<std::size_t>(b)] = static_cast<int>(group.blocks.size());
        group.blocks.push_back(std::move(made[static_cast<std::size_t>(b)]));
    }
    for (AssetCube& c : cubes) {
        c.block = renumber[static_cast<std::size_t>(c.block)];
    }
}

}  // namespace Kelvane
