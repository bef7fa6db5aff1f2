#include "voxelizer/BlockGrower.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "voxelizer/PackedCellGrid.h"

namespace Kelvane {

namespace {

using engine::Vec3;

// A group's cube positions in child order, and the corners of the box around them.
std::vector<Vec3> Positions(const std::vector<AssetCube>& cubes) {
    std::vector<Vec3> out;
    out.reserve(cubes.size());
    for (const AssetCube& c : cubes) {
        out.push_back(c.position);
    }
    return out;
}
Vec3 Low(const std::vector<Vec3>& points) {
    Vec3 lo = points.empty() ? Vec3{0.0f} : points.front();
    for (const Vec3& p : points) {
        lo = glm::min(lo, p);
    }
    return lo;
}
Vec3 High(const std::vector<Vec3>& points) {
    Vec3 hi = points.empty() ? Vec3{0.0f} : points.front();
    for (const Vec3& p : points) {
        hi = glm::max(hi, p);
    }
    return hi;
}

class Neighbourhood {
public:
    Neighbourhood(const std::vector<Vec3>& positions, float cubeSize)
        // Cells 1.5 cubes wide: a query reaches 1.5 cubes each way, so it looks at two or
        // three cells along each axis, each holding a few cubes.
        : positions_(positions),
          size_(cubeSize),
          half_(Lanes{cubeSize / 2, cubeSize / 2, cubeSize / 2, cubeSize / 2}),
          reach_(cubeSize * cubeSize),
          cells_(Low(positions_), High(positions_), cubeSize * 1.5f, positions_) {}

    // Cubes whose box (edge = cube size) overlaps the sphere of radius cube size around cube
    // i, in child order.
    std::span<const int> Overlapping(int i) {
        const Vec3 p = positions_[static_cast<std::size_t>(i)];
        const Vec3 reach(size_ * 1.5f);
        const Lanes centre{p.x, p.y, p.z, 0.0f};
        std::size_t n = 0;
        cells_.ForEachRunIn(p - reach, p + reach, [&](const Point* at, const Point* end) {
            const std::size_t most = n + static_cast<std::size_t>(end - at);
            if (most > found_.size()) {
                found_.resize(std::max(most, 2 * found_.size()));
            }
            // Every candidate is written and only those that touch are kept: which ones do
            // is a coin toss to the branch predictor.
            int* out = found_.data();
            for (; at != end; ++at) {
                out[n] = at->id;
                n += Touches(centre, *at) ? 1 : 0;
            }
        });
        SortFew(found_.data(), n);
        return {found_.data(), n};
    }

private:
    using Point = PackedCellGrid::Point;
    // The three axes at once, in four lanes; the fourth is kept zero.
    using Lanes = float __attribute__((vector_size(16)));
    using Mask = std::int32_t __attribute__((vector_size(16)));

    // The distance from the centre to the box, squared, against the reach: per axis the gap
    // beyond the box's half edge, or nothing when the centre lies within its slab (as
    // std::max(0, gap), so a gap that is not a number counts as none). The sum is taken x, y,
    // then z, as a scalar sum would.
    bool Touches(Lanes centre, const Point& box) const {
        Lanes q;
        std::memcpy(&q, &box, sizeof q);
        // The id shares the fourth lane; as a float it may be a denormal, slow to subtract.
        q = reinterpret_cast<Lanes>(reinterpret_cast<Mask>(q) & kXyz);
        Lanes gap = reinterpret_cast<Lanes>(reinterpret_cast<Mask>(centre - q) & kNoSign) - half_;
        gap = reinterpret_cast<Lanes>(reinterpret_cast<Mask>(gap) & (gap > Lanes{}));
        const Lanes squared = gap * gap;
        return squared[0] + squared[1] + squared[2] <= reach_;
    }
    static constexpr Mask kXyz{-1, -1, -1, 0};
    static constexpr Mask kNoSign{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};

    // Insertion sort: a query finds a dozen cubes or so, each cell's already in order.
    static void SortFew(int* v, std::size_t n) {
        for (std::size_t a = 1; a < n; ++a) {
            const int x = v[a];
            std::size_t b = a;
            for (; b > 0 && v[b - 1] > x; --b) {
                v[b] = v[b - 1];
            }
            v[b] = x;
        }
    }

    const std::vector<Vec3>& positions_;
    float size_;
    Lanes half_;
    float reach_;  // squared
    PackedCellGrid cells_;
    std::vector<int> found_ = std::vector<int>(64);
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

// `overlapping(cube)` gives the cubes around one, in child order.
template <class Overlapping>
std::vector<AssetBlock> GrowBlocks(std::size_t count, Overlapping&& overlapping, int& blockCount,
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
    for (std::size_t i = 0; i < count; ++i) {
        if (blockOf[i] >= 0) {
            continue;
        }
        const std::span<const int> around = overlapping(static_cast<int>(i));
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

}  // namespace

std::vector<AssetBlock> BlockGrower::Grow(std::size_t count, const Overlaps& overlapping, int& blockCount,
                                          std::vector<int>& blockOfCube) {
    std::vector<int> around;
    return GrowBlocks(
        count,
        [&](int cube) {
            overlapping(cube, around);
            return std::span<const int>(around);
        },
        blockCount, blockOfCube);
}

void BlockGrower::Grow(AssetGroup& group, float cubeSize, int& blockCount) {
    Grow(group, Positions(group.cubes), cubeSize, blockCount);
}

void BlockGrower::Grow(AssetGroup& group, const std::vector<Vec3>& positions, float cubeSize,
                       int& blockCount) {
    Neighbourhood near(positions, cubeSize);
    std::vector<int> blockOf;
    group.blocks = GrowBlocks(
        group.cubes.size(), [&near](int cube) { return near.Overlapping(cube); }, blockCount, blockOf);
    for (std::size_t c = 0; c < group.cubes.size(); ++c) {
        group.cubes[c].block = blockOf[c];
    }
}

}  // namespace Kelvane
