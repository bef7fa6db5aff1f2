#include "voxelizer/BlockGrower.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "voxelizer/CellGrid.h"

namespace Kelvane {

namespace {

using engine::Vec3;

class Neighbourhood {
public:
    Neighbourhood(const std::vector<AssetCube>& cubes, float cubeSize)
        // Cells 1.5 cubes wide: a query reaches 1.5 cubes each way, so it looks at two or
        // three cells along each axis, each holding a few cubes.
        : cubes_(cubes), size_(cubeSize), cells_(Low(cubes), High(cubes), cubeSize * 1.5f) {
        cells_.Reserve(cubes.size());
        for (std::size_t i = 0; i < cubes.size(); ++i) {
            cells_.Add(static_cast<int>(i), cubes[i].position);
        }
    }

    // Cubes whose box (edge = cube size) overlaps the sphere of radius cube size around cube
    // i, in child order, into `out`.
    void Overlapping(int i, std::vector<int>& out) const {
        const Vec3& p = cubes_[static_cast<std::size_t>(i)].position;
        const Vec3 reach(size_ * 1.5f);
        out.clear();
        cells_.ForEachIn(p - reach, p + reach, [&](int j, Vec3 position) {
            if (Touches(p, position)) {
                out.push_back(j);
            }
        });
        std::sort(out.begin(), out.end());  // each cube lies in one cell: no repeats
    }

private:
    static Vec3 Low(const std::vector<AssetCube>& cubes) {
        Vec3 lo = cubes.empty() ? Vec3{0.0f} : cubes.front().position;
        for (const AssetCube& c : cubes) {
            lo = glm::min(lo, c.position);
        }
        return lo;
    }
    static Vec3 High(const std::vector<AssetCube>& cubes) {
        Vec3 hi = cubes.empty() ? Vec3{0.0f} : cubes.front().position;
        for (const AssetCube& c : cubes) {
            hi = glm::max(hi, c.position);
        }
        return hi;
    }

    bool Touches(Vec3 centre, Vec3 box) const {
        const float half = size_ / 2;
        float d2 = 0;
        for (int a = 0; a < 3; ++a) {
            const float d = std::max(0.0f, std::abs(centre[a] - box[a]) - half);
            d2 += d * d;
        }
        return d2 <= size_ * size_;
    }

    const std::vector<AssetCube>& cubes_;
    float size_;
    CellGrid cells_;
};

// The blocks while they grow. A merge appends the merged block's cubes to the current one's,
// in their order: member lists are chained through the cubes so that costs no copy, and a
// merged block forwards to the block it went into, so no cube needs relabelling.
class Blocks {
public:
    explicit Blocks(std::size_t cubes) : next_(cubes, -1) {}

    int Open(int number) {
        blocks_.push_back({number, -1, -1, -1});
        return static_cast<int>(blocks_.size() - 1);
    }
    // The block that `block` ended up in.
    int Resolve(int block) {
        int root = block;
        while (blocks_[static_cast<std::size_t>(root)].into >= 0) {
            root = blocks_[static_cast<std::size_t>(root)].into;
        }
        while (blocks_[static_cast<std::size_t>(block)].into >= 0) {
            block = std::exchange(blocks_[static_cast<std::size_t>(block)].into, root);
        }
        return root;
    }
    void Append(int block, int cube) {
        Block& b = blocks_[static_cast<std::size_t>(block)];
        (b.tail < 0 ? b.head : next_[static_cast<std::size_t>(b.tail)]) = cube;
        b.tail = cube;
    }
    // Moves every cube of `from` to the end of `to`.
    void Merge(int from, int to) {
        Block& f = blocks_[static_cast<std::size_t>(from)];
        Block& t = blocks_[static_cast<std::size_t>(to)];
        if (f.head >= 0) {
            (t.tail < 0 ? t.head : next_[static_cast<std::size_t>(t.tail)]) = f.head;
            t.tail = f.tail;
        }
        f.head = f.tail = -1;
        f.into = to;
    }
    bool Merged(int block) const { return blocks_[static_cast<std::size_t>(block)].into >= 0; }
    std::size_t Count() const { return blocks_.size(); }
    AssetBlock Take(int block) const {
        const Block& b = blocks_[static_cast<std::size_t>(block)];
        AssetBlock out{"block" + std::to_string(b.number), {}};
        for (int c = b.head; c >= 0; c = next_[static_cast<std::size_t>(c)]) {
            out.cubeInBlock.push_back(c);
        }
        return out;
    }

private:
    struct Block {
        int number;  // the running block number when it opened
        int head;
        int tail;
        int into;  // the block it was merged into, -1 while it stands
    };
    std::vector<Block> blocks_;
    std::vector<int> next_;  // per cube: the next cube of its block
};

}  // namespace

std::vector<AssetBlock> BlockGrower::Grow(std::size_t count, const Overlaps& overlapping, int& blockCount,
                                          std::vector<int>& blockOfCube) {
    Blocks blocks(count);
    std::vector<int> blockOf(count, -1);  // as opened; Resolve() gives the current one
    auto join = [&](int cube, int block) {
        int& of = blockOf[static_cast<std::size_t>(cube)];
        if (of < 0 || blocks.Resolve(of) != block) {
            of = block;
            blocks.Append(block, cube);
        }
    };
    std::vector<int> around;
    for (std::size_t i = 0; i < count; ++i) {
        if (blockOf[i] >= 0) {
            continue;
        }
        overlapping(static_cast<int>(i), around);
        int current = -1;
        for (int j : around) {
            const int of = blockOf[static_cast<std::size_t>(j)];
            if (of < 0) {
                continue;
            }
            const int other = blocks.Resolve(of);
            if (current < 0) {
                current = other;
            } else if (other != current) {
                --blockCount;
                blocks.Merge(other, current);
            }
        }
        if (current < 0) {
            ++blockCount;
            current = blocks.Open(blockCount);
        }
        for (int j : around) {
            join(j, current);
        }
    }
    // The blocks are those still standing, in the order they opened.
    std::vector<int> renumber(blocks.Count(), -1);
    std::vector<AssetBlock> out;
    for (std::size_t b = 0; b < blocks.Count(); ++b) {
        if (!blocks.Merged(static_cast<int>(b))) {
            renumber[b] = static_cast<int>(out.size());
            out.push_back(blocks.Take(static_cast<int>(b)));
        }
    }
    blockOfCube.resize(count);
    for (std::size_t c = 0; c < count; ++c) {
        blockOfCube[c] = renumber[static_cast<std::size_t>(blocks.Resolve(blockOf[c]))];
    }
    return out;
}

void BlockGrower::Grow(AssetGroup& group, float cubeSize, int& blockCount) {
    const Neighbourhood near(group.cubes, cubeSize);
    std::vector<int> blockOf;
    group.blocks = Grow(
        group.cubes.size(), [&near](int cube, std::vector<int>& out) { near.Overlapping(cube, out); },
        blockCount, blockOf);
    for (std::size_t c = 0; c < group.cubes.size(); ++c) {
        group.cubes[c].block = blockOf[c];
    }
}

}  // namespace Kelvane
