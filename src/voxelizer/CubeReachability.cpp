#include "voxelizer/CubeReachability.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "engine/physics/PhysicsWorld.h"
#include "voxelizer/GridColumnRays.h"
#include "voxelizer/WorkerThreads.h"

namespace Kelvane {

namespace {

using engine::Vec3;

constexpr float kFar = std::numeric_limits<float>::infinity();
// In cube edges: how clearly a ray must meet its cube first, and how far inside its faces.
// The game's rays are rounded to floats around a model about 1 across; at 1,024 cubes across
// this still leaves a hundred times their rounding.
constexpr float kClearance = 1e-3f;
constexpr int kNoCube = -1;
constexpr int kGrazed = -2;  // met first along an edge: blocks, but shows no cube
// The first views of Views() are the six axes.
constexpr std::size_t kAxisViews = 6;
// Rays a side of a tile: a cube's footprint is at most 3 by 4 rays.
constexpr int kTile = 4;

// Four rays of a row at once. Each lane does the same float operations, in the same order,
// as the one-ray code, so the results are the same to the bit.
using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));
constexpr int kLanes = 4;

// The compiler's own bit cast: the browser build's standard library has no std::bit_cast yet.
template <class To, class From>
To BitCast(From from) {
    return __builtin_bit_cast(To, from);
}

Floats Select(Ints mask, Floats yes, Floats no) {
    return BitCast<Floats>((BitCast<Ints>(yes) & mask) | (BitCast<Ints>(no) & ~mask));
}
Ints Select(Ints mask, Ints yes, Ints no) {
    return (yes & mask) | (no & ~mask);
}
// As std::max(a, b) and std::min(a, b) pick. The processor's own instructions pick their first
// operand when it is the greater (the lesser) and the second otherwise, so given b first
// they pick as these do, to the sign of a zero.
Floats Max(Floats a, Floats b) {
#ifdef __SSE__
    return __builtin_ia32_maxps(b, a);
#else
    return Select(a < b, b, a);
#endif
}
Floats Min(Floats a, Floats b) {
#ifdef __SSE__
    return __builtin_ia32_minps(b, a);
#else
    return Select(b < a, b, a);
#endif
}
// A bit per lane of a mask, lane 0 lowest.
std::uint32_t LaneBits(Ints mask) {
#ifdef __SSE__
    return static_cast<std::uint32_t>(__builtin_ia32_movmskps(BitCast<Floats>(mask)));
#else
    const Ints bits = mask & Ints{1, 2, 4, 8};
    return static_cast<std::uint32_t>(bits[0] | bits[1] | bits[2] | bits[3]);
#endif
}
Floats Abs(Floats a) {
    return BitCast<Floats>(BitCast<Ints>(a) & 0x7fffffff);
}
template <typename T>
T Load(const void* from) {
    T out;
    std::memcpy(&out, from, sizeof(T));
    return out;
}
template <typename T>
void Store(void* to, const T& value) {
    std::memcpy(to, &value, sizeof(T));
}

// Keys order views first, then rows, then columns: the smallest is the first found.
constexpr int kKeyBits = 28;
std::uint64_t Key(std::size_t view, std::int64_t row, std::int64_t column) {
    return std::uint64_t{view} << (2 * kKeyBits) | static_cast<std::uint64_t>(row) << kKeyBits |
           static_cast<std::uint64_t>(column);
}

std::vector<Vec3> MakeViews() {
    std::vector<Vec3> out;
    // The axes, then the diagonals between two axes, then between three.
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            for (int z = -1; z <= 1; ++z) {
                if (x != 0 || y != 0 || z != 0) {
                    out.push_back(glm::normalize(Vec3(x, y, z)));
                }
            }
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Vec3& a, const Vec3& b) {
        auto zeros = [](const Vec3& v) { return int(v.x == 0) + int(v.y == 0) + int(v.z == 0); };
        return zeros(a) > zeros(b);
    });
    return out;
}

// A view's ray grid: rays x(t) = origin + i·p·u + j·p·v + t·d, i and j from 0.
struct Grid {
    Vec3 d{0.0f};
    Vec3 u{0.0f};
    Vec3 v{0.0f};
    float pitch = 0;
    float u0 = 0;  // u, v of ray (0, 0)
    float v0 = 0;
    float dStart = 0;  // along d: before every cube
    std::int64_t columns = 0;
    std::int64_t rows = 0;

    Vec3 Origin(std::int64_t column, std::int64_t row) const {
        return u * (u0 + static_cast<float>(column) * pitch) + v * (v0 + static_cast<float>(row) * pitch) +
               d * dStart;
    }
};

// std::floor and std::ceil are library calls on baseline x86-64; these run per cube and view.
std::int64_t Floor(float x) {
    const auto i = static_cast<std::int64_t>(x);
    return x < static_cast<float>(i) ? i - 1 : i;
}

float Reach(const Vec3& axis, float half) {
    return half * (std::abs(axis.x) + std::abs(axis.y) + std::abs(axis.z));
}

// The view's directions and spacing; where its rays start comes from the cubes (MakeGrid).
Grid MakeBasis(const Vec3& d, float cubeSize) {
    Grid g;
    g.d = d;
    // Axis views get the other two axes, so rays run between cube edges of a voxel grid.
    const Vec3 helper = std::abs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    if (std::abs(d.x) == 1.0f || std::abs(d.y) == 1.0f || std::abs(d.z) == 1.0f) {
        const int axis = std::abs(d.x) == 1.0f ? 0 : std::abs(d.y) == 1.0f ? 1 : 2;
        g.u = Vec3(0.0f);
        g.v = Vec3(0.0f);
        g.u[(axis + 1) % 3] = 1.0f;
        g.v[(axis + 2) % 3] = 1.0f;
    } else {
        g.u = glm::normalize(glm::cross(helper, d));
        g.v = glm::cross(d, g.u);
    }
    g.pitch = cubeSize / static_cast<float>(CubeReachability::kRaysPerCubeEdge);
    return g;
}

// Per ray: the cube met first, its distance and the distance of the next cube met (or of one
// nearer than that but still clearly behind the first: see ViewCaster::Behind), each in an
// array of its own so a row of rays is a run of each.
struct DepthBuffer {
    std::vector<float> first;
    std::vector<float> second;
    std::vector<int> cube;

    // Lanes to spare at the end: four rays are read and written at once.
    void Reset(std::size_t rays) {
        first.assign(rays + kLanes, kFar);
        second.assign(rays + kLanes, kFar);
        cube.assign(rays + kLanes, kNoCube);
    }
    // Room for the rays, as they were left: a view drawing only the cubes still unmet uses a
    // few of its rays, and sets each as Reset() would when it first meets one (Rays::PutFresh).
    // Setting every ray of every such view would write a few hundred megabytes at 512 across.
    // What a larger view's buffer held is not kept either: no ray of it is open.
    void Fit(std::size_t rays) {
        if (first.size() < rays + kLanes) {
            for (std::vector<float>* v : {&first, &second}) {
                v->clear();
                v->resize(rays + kLanes);
            }
            cube.clear();
            cube.resize(rays + kLanes);
        }
    }

    // The arrays, for drawing into them without reloading where they are after each write.
    struct Rays {
        float* first;
        float* second;
        int* cube;

        // Enters cube `id` at distance `t` on the four rays from `at`; a lane whose `t` is kFar
        // keeps its ray as it is. Without branches: which cube a ray meets first, and whether
        // a footprint covers it, are as good as random, and mispredicted branches cost more
        // than the arithmetic.
        void Put(std::size_t at, Floats t, Ints id) const {
            Merge(at, t, id, Load<Floats>(first + at), Load<Floats>(second + at), Load<Ints>(cube + at));
        }
        // Put(), the lanes of `fresh` taken as Reset() leaves a ray.
        void PutFresh(std::size_t at, Floats t, Ints id, Ints fresh) const {
            Merge(at, t, id, Select(fresh, Floats{} + kFar, Load<Floats>(first + at)),
                  Select(fresh, Floats{} + kFar, Load<Floats>(second + at)),
                  Select(fresh, Ints{} + kNoCube, Load<Ints>(cube + at)));
        }
        void Merge(std::size_t at, Floats t, Ints id, Floats f, Floats s, Ints c) const {
            const Ints nearer = t < f;
            Store(second + at, Select(nearer, f, Min(s, t)));
            Store(first + at, Select(nearer, t, f));
            Store(cube + at, Select(nearer, id, c));
        }
    };
    Rays Pointers() { return Rays{first.data(), second.data(), cube.data()}; }
};

// A run of cubes in drawing order that lie in one block of 8 cells (see SortSpatially), and
// the box around their centres: a view passes over a brick whole where none of its cubes can
// close a ray.
struct Brick {
    int begin = 0;
    int end = 0;
    Vec3 low{kFar};
    Vec3 high{-kFar};
};

struct SpatialOrder {
    std::vector<int> order;  // cube ids in drawing order
    std::vector<Brick> bricks;
};

// A cube's key in the upper half of a word and its id in the lower: a million of them are
// sorted, and pairs of a key and an id would take twice the room.
constexpr int kIdBits = 32;
std::uint64_t KeyOf(std::uint64_t entry) {
    return entry >> kIdBits;
}
int IdOf(std::uint64_t entry) {
    return static_cast<int>(entry & ((std::uint64_t{1} << kIdBits) - 1));
}

// Sorts by key, equal keys in their first order (as std::sort on the pairs of key and an
// increasing id would): a radix sort, 11 bits at a time, as many passes as the largest key needs.
void SortByKey(std::vector<std::uint64_t>& keyed) {
    constexpr int kDigitBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    std::uint64_t largest = 0;
    for (const std::uint64_t entry : keyed) {
        largest = std::max(largest, KeyOf(entry));
    }
    std::vector<std::uint64_t> other(keyed.size());
    std::vector<std::size_t> starts(kDigits + 1);
    for (int shift = kIdBits; shift < 64 && (largest >> (shift - kIdBits)) != 0; shift += kDigitBits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const std::uint64_t entry : keyed) {
            ++starts[((entry >> shift) & (kDigits - 1)) + 1];
        }
        for (std::size_t d = 1; d <= kDigits; ++d) {
            starts[d] += starts[d - 1];
        }
        for (const std::uint64_t entry : keyed) {
            other[starts[(entry >> shift) & (kDigits - 1)]++] = entry;
        }
        keyed.swap(other);
    }
}

// Cubes in the order of a Morton curve over blocks of 8 cells: neighbours in space are drawn
// one after the other in every view, so their footprints share cached rows of the buffer. The
// result does not depend on the order (equal distances never count as clearly first).
SpatialOrder SortSpatially(const std::vector<Vec3>& centres, float cubeSize) {
    Vec3 low{kFar};
    for (const Vec3& c : centres) {
        low = glm::min(low, c);
    }
    // The low 21 bits of v, two zero bits after each.
    auto spread = [](std::uint64_t v) {
        v &= 0x1fffff;
        v = (v | v << 32) & 0x1f00000000ffffULL;
        v = (v | v << 16) & 0x1f0000ff0000ffULL;
        v = (v | v << 8) & 0x100f00f00f00f00fULL;
        v = (v | v << 4) & 0x10c30c30c30c30c3ULL;
        v = (v | v << 2) & 0x1249249249249249ULL;
        return v;
    };
    // Find() tests cubes at most kMaxCubesAcross apart: 257 blocks along each axis, so a key
    // takes 27 bits.
    std::vector<std::uint64_t> keyed;
    keyed.reserve(centres.size());
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const Vec3 cell = (centres[i] - low) / (8 * cubeSize);
        const std::uint64_t key = spread(static_cast<std::uint64_t>(cell.x)) |
                                  spread(static_cast<std::uint64_t>(cell.y)) << 1 |
                                  spread(static_cast<std::uint64_t>(cell.z)) << 2;
        keyed.push_back(key << kIdBits | i);
    }
    SortByKey(keyed);
    SpatialOrder out;
    out.order.reserve(keyed.size());
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        if (k == 0 || KeyOf(keyed[k]) != KeyOf(keyed[k - 1])) {
            out.bricks.push_back(Brick{static_cast<int>(k), static_cast<int>(k)});
        }
        Brick& brick = out.bricks.back();
        const int id = IdOf(keyed[k]);
        const Vec3& c = centres[static_cast<std::size_t>(id)];
        brick.end = static_cast<int>(k) + 1;
        brick.low = glm::min(brick.low, c);
        brick.high = glm::max(brick.high, c);
        out.order.push_back(id);
    }
    return out;
}

// The least and the greatest glm::dot(c, axis) over the centres, as a pass over all of them
// finds them, but read only from the bricks whose box could hold one.
std::pair<float, float> DotRange(const std::vector<Vec3>& centres, const std::vector<Brick>& bricks,
                                 const Vec3& axis) {
    // Values some centre has: the least is at most, the greatest at least these.
    float least = kFar, most = -kFar;
    for (const Brick& brick : bricks) {
        const float at = glm::dot(centres[static_cast<std::size_t>(brick.begin)], axis);
        least = std::min(least, at);
        most = std::max(most, at);
    }
    const std::pair<float, float> known{least, most};
    for (const Brick& brick : bricks) {
        const Vec3 mid = (brick.low + brick.high) * 0.5f;
        const Vec3 reach = (brick.high - brick.low) * 0.5f;
        const float centre = glm::dot(mid, axis);
        // Far wider than the rounding of any dot product here.
        const float spread =
            glm::dot(reach, glm::abs(axis)) +
            1e-4f * (glm::dot(glm::abs(mid), glm::abs(axis)) + glm::dot(reach, glm::abs(axis)));
        if (centre - spread <= known.first || centre + spread >= known.second) {
            for (int k = brick.begin; k < brick.end; ++k) {
                const float at = glm::dot(centres[static_cast<std::size_t>(k)], axis);
                least = std::min(least, at);
                most = std::max(most, at);
            }
        }
    }
    return {least, most};
}

Grid MakeGrid(const Vec3& d, const std::vector<Vec3>& centres, const std::vector<Brick>& bricks,
              float cubeSize) {
    Grid g = MakeBasis(d, cubeSize);
    const float half = cubeSize / 2;
    const auto [uMin, uMax] = DotRange(centres, bricks, g.u);
    const auto [vMin, vMax] = DotRange(centres, bricks, g.v);
    const float dMin = DotRange(centres, bricks, g.d).first;
    const float eu = Reach(g.u, half), ev = Reach(g.v, half);
    // Rays through the middle of each pitch from the outermost cube edge: on a voxel grid no
    // ray runs along an edge.
    g.u0 = uMin - eu + g.pitch / 2;
    g.v0 = vMin - ev + g.pitch / 2;
    g.columns = static_cast<std::int64_t>(std::ceil((uMax - uMin + 2 * eu) / g.pitch)) + 1;
    g.rows = static_cast<std::int64_t>(std::ceil((vMax - vMin + 2 * ev) / g.pitch)) + 1;
    g.dStart = dMin - 2 * cubeSize;
    return g;
}

// How a view sees a brick (ViewCaster::View).
struct BrickView {
    std::size_t brick = 0;
    std::int64_t firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
    float nearest = 0;
};
// Rays a view has when its buffers no longer stay in a core's own cache: above it, rays are
// asked for before they are drawn.
constexpr std::int64_t kFetchAboveRays = std::int64_t{1} << 17;
// Rays a brick's footprint is widened by on each side.
constexpr std::int64_t kBrickMargin = 2;

// How a view's rays pass a cube, set per view: kept apart from the caster so that where cubes
// are drawn a copy of it stays in registers while the buffer is written.
struct CubeShape {
    float half = 0;
    float clearance = 0;
    int flat = 0;  // axes across the view
    float flatU[3] = {};
    float flatV[3] = {};
    int moving = 0;  // axes the rays move along
    float slabU[3] = {};
    float slabV[3] = {};
    float slabReach[3] = {};

    // Whether the ray at `a`, `b` across the view from the cube's centre meets it, where it
    // enters, and whether squarely (not along an edge). kFlat of the world axes lie across
    // the view (the ray does not move along them).
    template <int kFlat>
    bool Meets(float a, float b, float& enter, bool& square) const {
        constexpr int kMoving = 3 - kFlat;
        const float inside = half - clearance, outside = half + clearance;
        square = true;
        bool met = true;
        for (int f = 0; f < kFlat; ++f) {
            const float w = std::abs(a * flatU[f] + b * flatV[f]);
            met = met && w <= outside;
            square = square && w < inside;
        }
        enter = -kFar;
        float exit = kFar;
        for (int k = 0; k < kMoving; ++k) {
            const float shift = a * slabU[k] + b * slabV[k];
            enter = std::max(enter, -slabReach[k] - shift);
            exit = std::min(exit, slabReach[k] - shift);
        }
        square = square && enter < exit - clearance;
        return met && enter <= exit + clearance;
    }

    // Meets() for four rays of a row, `a` for each; a lane is all ones where true. Without
    // kSquare, `square` is left as it was (a blocker closes rays it only grazes too).
    template <int kFlat, bool kSquare = true>
    Ints Meets(Floats a, float b, Floats& enter, Ints& square) const {
        constexpr int kMoving = 3 - kFlat;
        const float inside = half - clearance, outside = half + clearance;
        Ints met = Ints{} - 1;
        if constexpr (kSquare) {
            square = Ints{} - 1;
        }
        for (int f = 0; f < kFlat; ++f) {
            const Floats w = Abs(a * flatU[f] + b * flatV[f]);
            met &= w <= outside;
            if constexpr (kSquare) {
                square &= w < inside;
            }
        }
        // The first slab's bounds as they are: the greatest of -infinity and a finite number is
        // that number.
        Floats shift = a * slabU[0] + b * slabV[0];
        enter = -slabReach[0] - shift;
        Floats exit = slabReach[0] - shift;
        for (int k = 1; k < kMoving; ++k) {
            shift = a * slabU[k] + b * slabV[k];
            enter = Max(enter, -slabReach[k] - shift);
            exit = Min(exit, slabReach[k] - shift);
        }
        if constexpr (kSquare) {
            square &= enter < exit - clearance;
        }
        return met & (enter <= exit + clearance);
    }

    // On most views each axis's offset from the ray depends on the ray's column alone or on
    // its row alone (the other factor is zero, and adding a zero product changes no test).
    // Their parts are then worked out once per column of a footprint, or once per row and
    // for all its rays at once; only axes that depend on both are worked out for each ray.
    // `form` tells which (Form), and these hold the factors.
    int form = 0;
    float columnFactor[2] = {};  // of `a`, for each axis that depends on the column alone
    float columnReach[2] = {};
    float rowFactor[2] = {};  // of `b`, for each axis that depends on the row alone
    float rowReach[2] = {};
    float mixedU[2] = {};  // slabs that depend on both
    float mixedV[2] = {};
    float mixedReach[2] = {};

    // Meets() first works out what the rays of a footprint's column share on every row.
    struct Columns {
        Ints met, square;
        Floats enter, exit;
        Floats mixed[2];
    };

    void Split();

    template <int kForm>
    Columns ColumnsAt(Floats a) const;
    template <int kForm, bool kSquare = true>
    Ints Meets(const Columns& c, Floats a, float b, Floats& enter, Ints& square) const;
};

// How a view's axes split (CubeShape::form). Below kAxisView: no split, the value is the
// number of axes across the view.
enum Form : int {
    kAxisView = 3,    // one axis across by column, one by row; the ray runs along the third
    kColumnFlat = 4,  // the axis across by column; both slabs by row
    kRowFlat = 5,     // the axis across by row; both slabs by column
    kCornerView = 6,  // no axis across; one slab by row, two by both
};

constexpr int FlatOf(int form) {
    return form < kAxisView ? form : form == kAxisView ? 2 : form == kCornerView ? 0 : 1;
}

void CubeShape::Split() {
    form = flat;
    auto column = [](float u, float v) { return v == 0.0f && u != 0.0f; };
    auto row = [](float u, float v) { return u == 0.0f && v != 0.0f; };
    if (flat == 2 && slabU[0] == 0.0f && slabV[0] == 0.0f) {
        for (int f = 0; f < 2; ++f) {
            if (column(flatU[f], flatV[f])) {
                columnFactor[0] = flatU[f];
            } else if (row(flatU[f], flatV[f])) {
                rowFactor[0] = flatV[f];
            } else {
                return;
            }
        }
        if (columnFactor[0] != 0.0f && rowFactor[0] != 0.0f) {
            columnReach[0] = slabReach[0];
            form = kAxisView;
        }
    } else if (flat == 1 && column(flatU[0], flatV[0]) && row(slabU[0], slabV[0]) &&
               row(slabU[1], slabV[1])) {
        columnFactor[0] = flatU[0];
        for (int k = 0; k < 2; ++k) {
            rowFactor[k] = slabV[k];
            rowReach[k] = slabReach[k];
        }
        form = kColumnFlat;
    } else if (flat == 1 && row(flatU[0], flatV[0]) && column(slabU[0], slabV[0]) &&
               column(slabU[1], slabV[1])) {
        rowFactor[0] = flatV[0];
        for (int k = 0; k < 2; ++k) {
            columnFactor[k] = slabU[k];
            columnReach[k] = slabReach[k];
        }
        form = kRowFlat;
    } else if (flat == 0) {
        int rows = 0, mixed = 0;
        for (int k = 0; k < 3; ++k) {
            if (row(slabU[k], slabV[k]) && rows < 1) {
                rowFactor[rows] = slabV[k];
                rowReach[rows++] = slabReach[k];
            } else if (slabU[k] != 0.0f && slabV[k] != 0.0f && mixed < 2) {
                mixedU[mixed] = slabU[k];
                mixedV[mixed] = slabV[k];
                mixedReach[mixed++] = slabReach[k];
            }
        }
        if (rows == 1 && mixed == 2) {
            form = kCornerView;
        }
    }
}

template <int kForm>
CubeShape::Columns CubeShape::ColumnsAt(Floats a) const {
    const float inside = half - clearance, outside = half + clearance;
    Columns c{};
    if constexpr (kForm == kAxisView || kForm == kColumnFlat) {
        const Floats w = Abs(a * columnFactor[0]);
        c.met = w <= outside;
        c.square = w < inside;
        if constexpr (kForm == kAxisView) {
            // The ray runs along the third axis: it is inside that slab from -reach to reach.
            c.enter = Floats{} - columnReach[0];
            c.exit = Floats{} + columnReach[0];
            c.met &= c.enter <= c.exit + clearance;
            c.square &= c.enter < c.exit - clearance;
        }
    } else if constexpr (kForm == kRowFlat) {
        const Floats shift0 = a * columnFactor[0], shift1 = a * columnFactor[1];
        c.enter = Max(-columnReach[0] - shift0, -columnReach[1] - shift1);
        c.exit = Min(columnReach[0] - shift0, columnReach[1] - shift1);
        c.met = c.enter <= c.exit + clearance;
        c.square = c.enter < c.exit - clearance;
    } else if constexpr (kForm == kCornerView) {
        c.mixed[0] = a * mixedU[0];
        c.mixed[1] = a * mixedU[1];
    }
    return c;
}

// Meets() of four rays of a row, from what ColumnsAt() found for their columns.
template <int kForm, bool kSquare>
Ints CubeShape::Meets(const Columns& c, Floats a, float b, Floats& enter, Ints& square) const {
    if constexpr (kForm < kAxisView) {
        return Meets<kForm, kSquare>(a, b, enter, square);
    } else {
        const float inside = half - clearance, outside = half + clearance;
        auto all = [](bool yes) { return Ints{} - (yes ? 1 : 0); };
        if constexpr (kForm == kAxisView || kForm == kRowFlat) {
            const float w = std::abs(b * rowFactor[0]);
            enter = c.enter;
            if constexpr (kSquare) {
                square = c.square & all(w < inside);
            }
            return c.met & all(w <= outside);
        } else if constexpr (kForm == kColumnFlat) {
            const float shift0 = b * rowFactor[0], shift1 = b * rowFactor[1];
            const float in = std::max(-rowReach[0] - shift0, -rowReach[1] - shift1);
            const float out = std::min(rowReach[0] - shift0, rowReach[1] - shift1);
            enter = Floats{} + in;
            if constexpr (kSquare) {
                square = c.square & all(in < out - clearance);
            }
            return c.met & all(in <= out + clearance);
        } else {
            const float shift = b * rowFactor[0];
            const Floats shift0 = c.mixed[0] + b * mixedV[0], shift1 = c.mixed[1] + b * mixedV[1];
            enter =
                Max(Max(Floats{} + (-rowReach[0] - shift), -mixedReach[0] - shift0), -mixedReach[1] - shift1);
            const Floats exit =
                Min(Min(Floats{} + (rowReach[0] - shift), mixedReach[0] - shift0), mixedReach[1] - shift1);
            if constexpr (kSquare) {
                square = enter < exit - clearance;
            }
            return enter <= exit + clearance;
        }
    }
}

class ViewCaster {
    // How a cube is drawn: on every ray of its footprint (kAll; kUnmet also marks those rays
    // as open), or as a blocker that closes the open rays it meets too early (kBlocking).
    enum class Pass { kAll, kUnmet, kBlocking };

public:
    // `centres` in drawing order (see SortSpatially); cubes are numbered in that order here.
    ViewCaster(const std::vector<Vec3>& centres, const std::vector<Brick>& bricks, float cubeSize)
        : centres_(centres), bricks_(bricks), half_(cubeSize / 2), clearance_(kClearance * cubeSize) {}

    // Marks in `firstRay` every cube this view meets first. `open`: the cubes no earlier pass
    // met (every cube when empty). Only rays through the ones still unmet can tell anything
    // new: those are drawn first, then each other cube only tests whether it closes an open
    // ray, by lying in front of that ray's unmet cube or too close behind it. A closed ray is
    // not looked at again.
    void Cast(std::size_t view, const Grid& g, std::vector<std::atomic<std::uint64_t>>& firstRay,
              const std::vector<int>& open) {
        const std::uint64_t viewStart = Key(view, 0, 0);
        // Only the rays an unmet cube meets are read (they are the open ones): see Fit().
        if (open.empty()) {
            buffer_.Reset(static_cast<std::size_t>(g.columns * g.rows));
        } else {
            buffer_.Fit(static_cast<std::size_t>(g.columns * g.rows));
        }
        Setup(g);
        SortBricks(g);
        if (open.empty()) {
            WithForm([&](auto form) {
                const CubeShape shape = shape_;
                for (const BrickView& brick : bricksInView_) {
                    if (!Behind(g, brick)) {
                        for (int id = bricks_[brick.brick].begin; id < bricks_[brick.brick].end; ++id) {
                            Draw<form(), Pass::kAll>(g, shape, id, FootprintOf(g, id));
                        }
                    }
                }
            });
        } else {
            // A cube an earlier view has met keeps that view's smaller key, so here it is drawn
            // only where it blocks. One only a later view has met is still drawn as unmet: it
            // may take this view's key, and with threads the later view may have run first.
            // This caster's views come in increasing order, so a cube an earlier view has met
            // stays so for all its later views: the list only shrinks.
            // The flags follow the list, rather than being laid anew over every cube each view.
            if (!listed_) {
                unmet_.assign(centres_.size(), 0);
                for (int id : open) {
                    unmetCubes_.push_back({centres_[static_cast<std::size_t>(id)], id});
                    unmet_[static_cast<std::size_t>(id)] = 1;
                }
                listed_ = true;
            }
            std::erase_if(unmetCubes_, [&](const UnmetCube& cube) {
                const auto id = static_cast<std::size_t>(cube.id);
                const bool met = firstRay[id].load(std::memory_order_relaxed) < viewStart;
                unmet_[id] = met ? 0 : 1;
                return met;
            });
            // A word and kTile rows to spare: a tile is read whole.
            rayWords_ = static_cast<std::size_t>(g.columns + 63) / 64 + 1;
            openRays_.assign(rayWords_ * static_cast<std::size_t>(g.rows + kTile), 0);
            DrawUnmet(g);
            CloseUnclearRays(g);
            DrawBlockers(g);
        }
        if (open.empty()) {
            for (std::int64_t row = 0; row < g.rows; ++row) {
                for (std::int64_t column = 0; column < g.columns; ++column) {
                    Record(g, viewStart, Key(view, row, column), row, column, firstRay);
                }
            }
        } else {
            ForEachOpenRay(g, [&](std::int64_t row, std::int64_t column, std::uint64_t&) {
                Record(g, viewStart, Key(view, row, column), row, column, firstRay);
            });
        }
    }

private:
    static std::uint64_t RayBit(std::int64_t column) { return std::uint64_t{1} << (column % 64); }

    // The cube the ray meets first, when it meets it squarely and clearly first.
    int ClearlyFirst(const Grid& g, std::int64_t row, std::int64_t column) const {
        const auto at = static_cast<std::size_t>(row * g.columns + column);
        const int id = buffer_.cube[at];
        return id >= 0 && buffer_.second[at] - buffer_.first[at] > clearance_ ? id : kNoCube;
    }

    void Record(const Grid& g, std::uint64_t viewStart, std::uint64_t key, std::int64_t row,
                std::int64_t column, std::vector<std::atomic<std::uint64_t>>& firstRay) const {
        const int id = ClearlyFirst(g, row, column);
        if (id < 0) {
            return;
        }
        std::atomic<std::uint64_t>& slot = firstRay[static_cast<std::size_t>(id)];
        std::uint64_t seen = slot.load(std::memory_order_relaxed);
        if (seen < viewStart) {
            return;  // an earlier view already met it
        }
        while (key < seen && !slot.compare_exchange_weak(seen, key, std::memory_order_relaxed)) {
        }
    }

    // `visit(row, column, word)` for each open ray, in row then column order; `word` holds its bit.
    template <typename Visit>
    void ForEachOpenRay(const Grid& g, Visit visit) {
        for (std::int64_t row = 0; row < g.rows; ++row) {
            for (std::size_t w = 0; w < rayWords_; ++w) {
                std::uint64_t& word = openRays_[static_cast<std::size_t>(row) * rayWords_ + w];
                for (std::uint64_t bits = word; bits != 0; bits &= bits - 1) {
                    visit(row, static_cast<std::int64_t>(w * 64) + std::countr_zero(bits), word);
                }
            }
        }
    }

    // Rays whose first unmet cube is grazed or not clearly first cannot meet it first,
    // whatever else lies on them.
    void CloseUnclearRays(const Grid& g) {
        ForEachOpenRay(g, [&](std::int64_t row, std::int64_t column, std::uint64_t& word) {
            if (ClearlyFirst(g, row, column) < 0) {
                word &= ~RayBit(column);
            }
        });
    }

    void Setup(const Grid& g) {
        shape_ = CubeShape{};
        shape_.half = half_;
        shape_.clearance = clearance_;
        for (int k = 0; k < 3; ++k) {
            const float dk = g.d[k];
            if (dk == 0.0f) {
                shape_.flatU[shape_.flat] = g.u[k];
                shape_.flatV[shape_.flat] = g.v[k];
                ++shape_.flat;
            } else {
                // Along the ray the slab of axis k runs from -reach - s to reach - s, where s
                // grows linearly across the view.
                shape_.slabU[shape_.moving] = g.u[k] / dk;
                shape_.slabV[shape_.moving] = g.v[k] / dk;
                shape_.slabReach[shape_.moving] = half_ / std::abs(dk);
                ++shape_.moving;
            }
        }
        shape_.Split();
        eu_ = Reach(g.u, half_);
        ev_ = Reach(g.v, half_);
    }

    // The rays a cube may meet: columns and rows from first to last, both included.
    struct Footprint {
        std::int64_t firstColumn, lastColumn, firstRow, lastRow;
        float cu, cv, cd;
    };

    Footprint FootprintOf(const Grid& g, int id) const {
        return FootprintAt(g, centres_[static_cast<std::size_t>(id)]);
    }

    Footprint FootprintAt(const Grid& g, const Vec3& c) const {
        Footprint f{};
        f.cu = glm::dot(c, g.u);
        f.cv = glm::dot(c, g.v);
        f.cd = glm::dot(c, g.d);
        const float inverse = 1.0f / g.pitch;
        // The four bounds at once, each as Ceil() (first) or Floor() (last) rounds it.
        const Floats x = ((Floats{f.cu, f.cu, f.cv, f.cv} + Floats{-eu_, eu_, -ev_, ev_}) -
                          Floats{g.u0, g.u0, g.v0, g.v0}) *
                         inverse;
        const Floats clamped = Min(Max(x, Floats{} - 1e9f), Floats{} + 1e9f);
        const Ints whole = __builtin_convertvector(clamped, Ints);
        const Floats back = __builtin_convertvector(whole, Floats);
        const Ints bound =
            whole + ((clamped < back) & Ints{0, -1, 0, -1}) - ((clamped > back) & Ints{-1, 0, -1, 0});
        f.firstColumn = std::max<std::int64_t>(0, bound[0]);
        f.lastColumn = std::min<std::int64_t>(g.columns - 1, bound[1]);
        f.firstRow = std::max<std::int64_t>(0, bound[2]);
        f.lastRow = std::min<std::int64_t>(g.rows - 1, bound[3]);
        return f;
    }

    // `body(form)` with the view's CubeShape::form as a constant: form() is a compile-time value.
    // The loops over cubes are inside `body`, each with a copy of the shape of its own: a copy
    // stays in registers while the buffer is written, where the caster's own would be read
    // again after each write.
    template <typename Body>
    void WithForm(Body body) {
        switch (shape_.form) {
            case 0:
                body(std::integral_constant<int, 0>{});
                break;
            case 1:
                body(std::integral_constant<int, 1>{});
                break;
            case 2:
                body(std::integral_constant<int, 2>{});
                break;
            case kAxisView:
                body(std::integral_constant<int, kAxisView>{});
                break;
            case kColumnFlat:
                body(std::integral_constant<int, kColumnFlat>{});
                break;
            case kRowFlat:
                body(std::integral_constant<int, kRowFlat>{});
                break;
            default:
                body(std::integral_constant<int, kCornerView>{});
                break;
        }
    }

    // Enters the cube's distance along every ray of its footprint, or, as a blocker, closes
    // the open rays it meets too early.
    template <int kForm, Pass kPass>
    void Draw(const Grid& g, const CubeShape& shape, int id, const Footprint& f) {
        constexpr int kFlat = FlatOf(kForm);
        const float a0 = g.u0 + static_cast<float>(f.firstColumn) * g.pitch - f.cu;
        if constexpr (kPass != Pass::kBlocking) {
            DrawRows<kForm, kPass>(g, shape, id, f, a0);
        } else if (f.lastColumn - f.firstColumn < kTile && f.lastRow - f.firstRow < kTile) {
            Block<kForm>(g, shape, f);
        } else {
            const float* first = buffer_.first.data();
            for (std::int64_t row = f.firstRow; row <= f.lastRow; ++row) {
                std::uint64_t* openRow = openRays_.data() + static_cast<std::size_t>(row) * rayWords_;
                if (!AnyOpen(openRow, f.firstColumn, f.lastColumn)) {
                    continue;
                }
                const float b = g.v0 + static_cast<float>(row) * g.pitch - f.cv;
                std::size_t at = static_cast<std::size_t>(row * g.columns + f.firstColumn);
                for (std::int64_t column = f.firstColumn; column <= f.lastColumn; ++column, ++at) {
                    const auto word = static_cast<std::size_t>(column) / 64;
                    const std::uint64_t bit = RayBit(column);
                    const float a = a0 + static_cast<float>(column - f.firstColumn) * g.pitch;
                    float enter = 0;
                    bool square = false;
                    const bool met = shape.Meets<kFlat>(a, b, enter, square) && (openRow[word] & bit) != 0;
                    Close(openRow[word], bit, met, f.cd + enter, first[at], shape.clearance);
                }
            }
        }
    }

    // Enters the cube's distance along every ray of its footprint, four rays of a row at once.
    template <int kForm, Pass kPass>
    void DrawRows(const Grid& g, const CubeShape& shape, int id, const Footprint& f, float a0) {
        const DepthBuffer::Rays rays = buffer_.Pointers();
        const float pitch = g.pitch;
        const std::int64_t columns = g.columns;
        const Floats lanes{0.0f, 1.0f, 2.0f, 3.0f};
        const Ints lane{0, 1, 2, 3};
        const Ints laneBit{1, 2, 4, 8};
        // Four columns at a time down the rows (a footprint is mostly no wider): what depends
        // on the column alone is worked out once for all rows.
        for (std::int64_t column = f.firstColumn; column <= f.lastColumn; column += kLanes) {
            const auto offset = static_cast<float>(column - f.firstColumn);
            const Floats a = a0 + (lanes + offset) * pitch;
            const Ints inFootprint = lane <= static_cast<std::int32_t>(f.lastColumn - column);
            const CubeShape::Columns shared = shape.ColumnsAt<kForm>(a);
            auto at = static_cast<std::size_t>(f.firstRow * columns + column);
            // Only the unmet pass keeps open rays: in the others the bits are not there at all.
            std::uint64_t* word = nullptr;
            if constexpr (kPass == Pass::kUnmet) {
                word = openRays_.data() + static_cast<std::size_t>(f.firstRow) * rayWords_ +
                       static_cast<std::size_t>(column / 64);
            }
            const auto shift = static_cast<unsigned>(column % 64);
            for (std::int64_t row = f.firstRow; row <= f.lastRow; ++row) {
                const float b = g.v0 + static_cast<float>(row) * pitch - f.cv;
                Floats enter;
                Ints square;
                const Ints met = shape.Meets<kForm>(shared, a, b, enter, square) & inFootprint;
                const Floats t = Select(met, f.cd + enter, Floats{} + kFar);
                const Ints cube = Select(square, Ints{} + id, Ints{} + kGrazed);
                if constexpr (kPass == Pass::kUnmet) {
                    // A ray met for the first time in this view is open from here on; the
                    // others (and lanes met by no cube: their distance is kFar) keep theirs.
                    // (x << 1) << (63 - s) is x << (64 - s) without the undefined shift by 64.
                    const auto wasOpen =
                        static_cast<std::int32_t>((word[0] >> shift) | ((word[1] << 1) << (63 - shift)));
                    const Ints fresh = met & ((laneBit & wasOpen) == 0);
                    rays.PutFresh(at, t, cube, fresh);
                    const std::uint64_t hits = LaneBits(met);
                    word[0] |= hits << shift;
                    // (x >> 1) >> (63 - s) is x >> (64 - s) without the undefined shift by 64.
                    word[1] |= (hits >> 1) >> (63 - shift);
                    word += rayWords_;
                } else {
                    rays.Put(at, t, cube);
                }
                at += static_cast<std::size_t>(columns);
            }
        }
    }

    // As the depth buffer would judge it: the ray's unmet cube stays clearly first unless a
    // cube enters before it or too close behind it.
    static void Close(std::uint64_t& word, std::uint64_t bit, bool met, float t, float first,
                      float clearance) {
        const bool closes = met && !(t - first > clearance);
        word &= closes ? ~bit : ~std::uint64_t{0};
    }

    // A blocker whose footprint fits a tile: only its open rays are tried, found from the
    // bits of the tile's rows at once.
    template <int kForm>
    void Block(const Grid& g, const CubeShape& shape, const Footprint& f) {
        const auto shift = static_cast<unsigned>(f.firstColumn % 64);
        const auto word = static_cast<std::size_t>(f.firstColumn / 64);
        const std::uint64_t* tile =
            openRays_.data() + static_cast<std::size_t>(f.firstRow) * rayWords_ + word;
        std::uint32_t open = 0;
        if (shift <= 64 - kTile) {
            // The tile lies in one word of each row, as it mostly does.
            for (int i = 0; i < kTile; ++i) {
                open |= static_cast<std::uint32_t>((tile[static_cast<std::size_t>(i) * rayWords_] >> shift) &
                                                   ((1u << kTile) - 1))
                        << (kTile * i);
            }
        } else {
            for (int i = 0; i < kTile; ++i) {
                const std::uint64_t* row = tile + static_cast<std::size_t>(i) * rayWords_;
                // (x << 1) << (63 - s) is x << (64 - s) without the undefined shift by 64.
                const std::uint64_t bits = (row[0] >> shift) | ((row[1] << 1) << (63 - shift));
                open |= static_cast<std::uint32_t>(bits & ((1u << kTile) - 1)) << (kTile * i);
            }
        }
        // The rows and columns of the tile the footprint covers: a few bits per row, the same
        // in each.
        const auto columns = (1u << (f.lastColumn - f.firstColumn + 1)) - 1;
        open &= columns * 0x1111u & ((1u << (kTile * (f.lastRow - f.firstRow + 1))) - 1);
        if (open == 0) {
            return;
        }
        const float* first = buffer_.first.data();
        const float a0 = g.u0 + static_cast<float>(f.firstColumn) * g.pitch - f.cu;
        // A row of the tile at once: how many of its rays are open is as good as random, and
        // a branch per open ray mispredicts.
        const Floats a = a0 + Floats{0.0f, 1.0f, 2.0f, 3.0f} * g.pitch;
        const CubeShape::Columns shared = shape.ColumnsAt<kForm>(a);
        // Only the rows with open rays.
        while (open != 0) {
            const int i = std::countr_zero(open) / kTile;
            const std::uint32_t rowOpen = (open >> (kTile * i)) & ((1u << kTile) - 1);
            open &= ~(((1u << kTile) - 1) << (kTile * i));
            const std::int64_t row = f.firstRow + i;
            const float b = g.v0 + static_cast<float>(row) * g.pitch - f.cv;
            Floats enter;
            Ints square;
            const Ints met = shape.Meets<kForm, false>(shared, a, b, enter, square);
            const Floats t = f.cd + enter;
            const Floats nearest =
                Load<Floats>(first + static_cast<std::size_t>(row * g.columns + f.firstColumn));
            const Ints closes = met & ~((t - nearest) > shape.clearance);
            const std::uint64_t closed = LaneBits(closes) & rowOpen;
            std::uint64_t* words = openRays_.data() + static_cast<std::size_t>(row) * rayWords_ + word;
            words[0] &= ~(closed << shift);
            // (x >> 1) >> (63 - s) is x >> (64 - s) without the undefined shift by 64.
            words[1] &= ~((closed >> 1) >> (63 - shift));
        }
    }

    // Bricks roughly nearest first: in slabs across the view, in drawing order within each.
    void SortBricks(const Grid& g) {
        bricksInView_.clear();
        for (std::size_t b = 0; b < bricks_.size(); ++b) {
            bricksInView_.push_back(View(g, b));
        }
        const float slab = 1.0f / (32.0f * 2 * half_);
        // A counting sort: as a stable sort on the slab would order them, but a view has only
        // as many slabs as the model is deep in them, far fewer than bricks.
        std::int64_t least = std::numeric_limits<std::int64_t>::max();
        std::int64_t most = std::numeric_limits<std::int64_t>::min();
        slabOf_.resize(bricksInView_.size());
        for (std::size_t k = 0; k < bricksInView_.size(); ++k) {
            slabOf_[k] = Floor(bricksInView_[k].nearest * slab);
            least = std::min(least, slabOf_[k]);
            most = std::max(most, slabOf_[k]);
        }
        if (bricksInView_.empty()) {
            return;
        }
        slabStarts_.assign(static_cast<std::size_t>(most - least) + 2, 0);
        for (const std::int64_t at : slabOf_) {
            ++slabStarts_[static_cast<std::size_t>(at - least) + 1];
        }
        for (std::size_t k = 1; k < slabStarts_.size(); ++k) {
            slabStarts_[k] += slabStarts_[k - 1];
        }
        sortedBricks_.resize(bricksInView_.size());
        for (std::size_t k = 0; k < bricksInView_.size(); ++k) {
            sortedBricks_[slabStarts_[static_cast<std::size_t>(slabOf_[k] - least)]++] = bricksInView_[k];
        }
        bricksInView_.swap(sortedBricks_);
    }

    // Whether every ray a brick may meet already has a cube clearly nearer than the brick's:
    // drawing its cubes would then change neither which cube comes first on any of them nor
    // whether that one is clearly first.
    bool Behind(const Grid& g, const BrickView& view) const {
        const float limit = view.nearest - clearance_;
        const std::int64_t width = view.lastColumn - view.firstColumn + 1;
        for (std::int64_t row = view.firstRow; row <= view.lastRow; ++row) {
            const float* first =
                buffer_.first.data() + static_cast<std::size_t>(row * g.columns + view.firstColumn);
            int farther = 0;
            for (std::int64_t i = 0; i < width; ++i) {
                farther += first[i] < limit ? 0 : 1;
            }
            if (farther != 0) {
                return false;
            }
        }
        return true;
    }

    // The unmet cubes, each footprint's rays fetched a few cubes ahead: they lie scattered over
    // the view, so each would otherwise wait for its rows of the buffer from memory. A buffer
    // small enough to stay in a core's own cache is not fetched: asking for what is there
    // already only costs the asking.
    void DrawUnmet(const Grid& g) {
        WithForm([&](auto form) { DrawUnmet<form()>(g); });
    }
    template <int kForm>
    void DrawUnmet(const Grid& g) {
        const CubeShape shape = shape_;
        constexpr std::size_t kAhead = 4;
        const bool fetch = g.columns * g.rows > kFetchAboveRays;
        std::array<Footprint, kAhead> ahead{};
        const std::vector<UnmetCube>& drawn = unmetCubes_;
        const std::size_t count = drawn.size();
        for (std::size_t i = 0; i < std::min(count, kAhead); ++i) {
            ahead[i] = FootprintAt(g, drawn[i].centre);
            if (fetch) {
                Fetch(g, ahead[i]);
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Footprint f = ahead[i % kAhead];
            if (i + kAhead < count) {
                ahead[i % kAhead] = FootprintAt(g, drawn[i + kAhead].centre);
                if (fetch) {
                    Fetch(g, ahead[i % kAhead]);
                }
            }
            Draw<kForm, Pass::kUnmet>(g, shape, drawn[i].id, f);
        }
    }

    // Asks for the footprint's rays in the buffer before they are drawn.
    void Fetch(const Grid& g, const Footprint& f) const {
        for (std::int64_t row = f.firstRow; row <= f.lastRow; ++row) {
            const auto first = static_cast<std::size_t>(row * g.columns + f.firstColumn);
            const auto last = static_cast<std::size_t>(row * g.columns + f.lastColumn);
            __builtin_prefetch(buffer_.first.data() + first, 1);
            __builtin_prefetch(buffer_.first.data() + last, 1);
            __builtin_prefetch(buffer_.second.data() + first, 1);
            __builtin_prefetch(buffer_.second.data() + last, 1);
            __builtin_prefetch(buffer_.cube.data() + first, 1);
            __builtin_prefetch(buffer_.cube.data() + last, 1);
        }
    }

    // The cubes not drawn as unmet, as blockers. Nearest bricks first: those in front close
    // most rays, so the bricks behind them mostly find none they could close and are passed
    // over whole.
    void DrawBlockers(const Grid& g) {
        WithForm([&](auto form) { DrawBlockers<form()>(g); });
    }
    // The distances of the next brick's rays are asked for while this one is drawn: the bricks
    // of a slab lie apart across the view, and a blocker waits for its rows otherwise.
    template <int kForm>
    void DrawBlockers(const Grid& g) {
        const CubeShape shape = shape_;
        const bool fetch = g.columns * g.rows > kFetchAboveRays;
        for (std::size_t b = 0; b < bricksInView_.size(); ++b) {
            const BrickView& view = bricksInView_[b];
            if (!MayClose(g, view)) {
                continue;
            }
            if (fetch && b + 1 < bricksInView_.size()) {
                const BrickView& next = bricksInView_[b + 1];
                for (std::int64_t row = next.firstRow; row <= next.lastRow; ++row) {
                    const float* first = buffer_.first.data() + static_cast<std::size_t>(row * g.columns);
                    __builtin_prefetch(first + next.firstColumn);
                    __builtin_prefetch(first + next.lastColumn);
                }
            }
            const Brick& brick = bricks_[view.brick];
            for (int id = brick.begin; id < brick.end; ++id) {
                if (unmet_[static_cast<std::size_t>(id)] == 0) {
                    Draw<kForm, Pass::kBlocking>(g, shape, id, FootprintOf(g, id));
                }
            }
        }
    }

    // A brick as a view sees it: rays that may meet its cubes, and a distance along the view
    // before each of them.
    BrickView View(const Grid& g, std::size_t index) const {
        const Brick& brick = bricks_[index];
        const Vec3 mid = (brick.low + brick.high) * 0.5f;
        const Vec3 reach = (brick.high - brick.low) * 0.5f + half_;
        const float inverse = 1.0f / g.pitch;
        const float cu = glm::dot(mid, g.u), ru = glm::dot(reach, glm::abs(g.u));
        const float cv = glm::dot(mid, g.v), rv = glm::dot(reach, glm::abs(g.v));
        BrickView view;
        view.brick = index;
        // Wider by rays and nearer by half a cube than the box: a cube's own footprint and
        // distance are rounded otherwise.
        view.firstColumn = std::max<std::int64_t>(0, Floor((cu - ru - g.u0) * inverse) - kBrickMargin);
        view.lastColumn =
            std::min<std::int64_t>(g.columns - 1, Floor((cu + ru - g.u0) * inverse) + kBrickMargin);
        view.firstRow = std::max<std::int64_t>(0, Floor((cv - rv - g.v0) * inverse) - kBrickMargin);
        view.lastRow = std::min<std::int64_t>(g.rows - 1, Floor((cv + rv - g.v0) * inverse) + kBrickMargin);
        view.nearest = glm::dot(mid, g.d) - glm::dot(reach, glm::abs(g.d)) - half_;
        return view;
    }

    // Whether an open ray in the brick's footprint has its unmet cube so far along that a cube
    // of the brick could enter before it or too close behind it.
    bool MayClose(const Grid& g, const BrickView& view) const {
        const float limit = view.nearest - clearance_;
        const auto firstWord = static_cast<std::size_t>(view.firstColumn / 64),
                   lastWord = static_cast<std::size_t>(view.lastColumn / 64);
        for (std::int64_t row = view.firstRow; row <= view.lastRow; ++row) {
            const std::uint64_t* openRow = openRays_.data() + static_cast<std::size_t>(row) * rayWords_;
            const float* first = buffer_.first.data() + static_cast<std::size_t>(row * g.columns);
            for (std::size_t w = firstWord; w <= lastWord; ++w) {
                std::uint64_t bits = openRow[w];
                bits &= w == firstWord ? ~std::uint64_t{0} << (view.firstColumn % 64) : ~std::uint64_t{0};
                bits &= w == lastWord ? ~std::uint64_t{0} >> (63 - view.lastColumn % 64) : ~std::uint64_t{0};
                for (; bits != 0; bits &= bits - 1) {
                    if (first[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))] >= limit) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // Whether any ray from `first` to `last` of a row is open.
    static bool AnyOpen(const std::uint64_t* row, std::int64_t first, std::int64_t last) {
        const auto firstWord = static_cast<std::size_t>(first / 64),
                   lastWord = static_cast<std::size_t>(last / 64);
        const std::uint64_t from = ~std::uint64_t{0} << (first % 64);
        const std::uint64_t to = ~std::uint64_t{0} >> (63 - last % 64);
        if (firstWord == lastWord) {
            return (row[firstWord] & from & to) != 0;
        }
        std::uint64_t any = (row[firstWord] & from) | (row[lastWord] & to);
        for (std::size_t w = firstWord + 1; w < lastWord; ++w) {
            any |= row[w];
        }
        return any != 0;
    }

    const std::vector<Vec3>& centres_;
    const std::vector<Brick>& bricks_;
    float half_;
    float clearance_;
    CubeShape shape_;
    float eu_ = 0;
    float ev_ = 0;
    DepthBuffer buffer_;
    std::vector<std::uint8_t> unmet_;  // per cube: whether in unmetCubes_
    std::size_t rayWords_ = 0;
    std::vector<std::uint64_t> openRays_;  // a bit per ray, rayWords_ a row
    std::vector<BrickView> bricksInView_;
    // Sorting bricksInView_: each one's slab, where each slab starts, the sorted list.
    std::vector<std::int64_t> slabOf_;
    std::vector<std::size_t> slabStarts_;
    std::vector<BrickView> sortedBricks_;
    // A cube not met yet, its centre at hand: such cubes lie scattered among all the others.
    struct UnmetCube {
        Vec3 centre;
        int id;
    };
    // The cubes no earlier view of this caster has met, in drawing order.
    std::vector<UnmetCube> unmetCubes_;
    bool listed_ = false;
};

}  // namespace

const std::vector<Vec3>& CubeReachability::Views() {
    static const std::vector<Vec3> views = MakeViews();
    return views;
}

ReachabilityResult CubeReachability::Find(const std::vector<Vec3>& centres, float cubeSize, int threads) {
    ReachabilityResult result;
    result.firstRay.assign(centres.size(), ReachabilityResult::kUnreached);
    Vec3 low{kFar}, high{-kFar};
    for (const Vec3& c : centres) {
        low = glm::min(low, c);
        high = glm::max(high, c);
    }
    const Vec3 span = (high - low) / cubeSize;
    // Far from the origin for their size, the cubes' rounding is wider than the ray grid.
    const Vec3 far = glm::max(glm::abs(low), glm::abs(high)) / cubeSize;
    if (centres.empty() || !(cubeSize > 0.0f) ||
        !(std::max({span.x, span.y, span.z}) <= CubeReachability::kMaxCubesAcross) ||
        !(std::max({far.x, far.y, far.z}) <= CubeReachability::kMaxCubesFromOrigin)) {
        result.unreachable = centres.size();
        result.tested = false;
        return result;
    }
    // Drawn from a copy in spatial order: cubes in creation order jump across the model, and
    // fetching each from far away costs more than drawing it.
    const SpatialOrder spatial = SortSpatially(centres, cubeSize);
    const std::vector<int>& order = spatial.order;
    std::vector<Vec3> sorted;
    sorted.reserve(order.size());
    for (int id : order) {
        sorted.push_back(centres[static_cast<std::size_t>(id)]);
    }
    std::vector<std::atomic<std::uint64_t>> firstRay(sorted.size());
    for (auto& slot : firstRay) {
        slot.store(ReachabilityResult::kUnreached, std::memory_order_relaxed);
    }
    const std::vector<Vec3>& views = Views();
    std::vector<int> open;
    result.gridStarts.assign(views.size(), Vec3(0.0f));
    auto pass = [&](std::size_t from, std::size_t to) {
        std::atomic<std::size_t> next{from};
        auto work = [&] {
            ViewCaster caster(sorted, spatial.bricks, cubeSize);
            for (std::size_t view = next++; view < to; view = next++) {
                const Grid g = MakeGrid(views[view], sorted, spatial.bricks, cubeSize);
                result.gridStarts[view] = Vec3(g.u0, g.v0, g.dStart);
                caster.Cast(view, g, firstRay, open);
            }
        };
        RunOnThreads(threads, to - from, work);
    };
    // The axis views first, over every cube; then the others, over what those left open.
    // A view skips the cubes other views have met meanwhile, but each cube still takes the
    // smallest key that meets it, so the result is the same for any number of threads.
    pass(0, kAxisViews);
    // On a voxel grid, the walls of narrow alleys and shafts, which no view sees far down.
    if (const auto columns = GridColumnRays::Make(sorted, cubeSize, CubeReachability::kMaxCubesAcross)) {
        const std::uint64_t firstSearched = Key(views.size(), 0, 0);
        for (std::size_t id = 0; id < sorted.size(); ++id) {
            if (firstRay[id].load(std::memory_order_relaxed) != ReachabilityResult::kUnreached) {
                continue;
            }
            if (const auto ray = columns->RayTo(id)) {
                firstRay[id].store(firstSearched + result.searched.size(), std::memory_order_relaxed);
                result.searched.push_back(*ray);
            }
        }
    }
    for (std::size_t id = 0; id < sorted.size(); ++id) {
        if (firstRay[id].load(std::memory_order_relaxed) == ReachabilityResult::kUnreached) {
            open.push_back(static_cast<int>(id));
        }
    }
    if (!open.empty()) {
        pass(kAxisViews, views.size());
    }
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        const std::uint64_t key = firstRay[k].load(std::memory_order_relaxed);
        result.firstRay[static_cast<std::size_t>(order[k])] = key;
        result.unreachable += key == ReachabilityResult::kUnreached ? 1 : 0;
    }
    return result;
}

namespace {

// The first of the search's rays that meets the cube at `centre` (entry `cube` in `world`)
// clearly first.
std::optional<engine::Ray> SearchOne(const engine::PhysicsWorld& world, const std::vector<Vec3>& directions,
                                     const Vec3& centre, std::size_t cube, float cubeSize) {
    const float far = 4.0f * cubeSize * CubeReachability::kMaxCubesAcross;
    for (const Vec3& d : directions) {
        const Vec3 u = glm::normalize(glm::cross(std::abs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), d));
        const Vec3 v = glm::cross(d, u);
        for (int point = 0; point < 9; ++point) {
            const Vec3 aim =
                centre + (u * static_cast<float>(point % 3 - 1) + v * static_cast<float>(point / 3 - 1)) *
                             (0.3f * cubeSize);
            const engine::Ray ray{aim - d * far, d};
            // Clearly first, as for the views: a near tie could go either way once the
            // world holds fewer cubes.
            if (world.RaycastClearlyFirst(ray, cube, kClearance * cubeSize, 2 * far)) {
                return ray;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::size_t CubeReachability::Search(ReachabilityResult& result, const std::vector<Vec3>& centres,
                                     float cubeSize, std::size_t limit, int threads) {
    if (!result.tested || result.unreachable == 0 || result.unreachable > limit) {
        return result.unreachable;
    }
    engine::PhysicsWorld world;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        world.AddBox(glm::translate(engine::Mat4(1.0f), centres[i]), Vec3(0.0f), Vec3(cubeSize), i);
    }
    world.Commit();
    constexpr int kDirections = 400;
    std::vector<Vec3> directions;
    for (int i = 0; i < kDirections; ++i) {
        // A Fibonacci spiral: nearly even over the sphere.
        const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / kDirections;
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float turn = 2.39996323f * static_cast<float>(i);
        directions.push_back(glm::normalize(Vec3(r * std::cos(turn), y, r * std::sin(turn))));
    }
    std::vector<std::size_t> open;
    for (std::size_t cube = 0; cube < centres.size(); ++cube) {
        if (!result.Reachable(cube)) {
            open.push_back(cube);
        }
    }
    // Each cube is searched on its own, on any thread; the rays found are then numbered in
    // cube order, so the result is the same for any number of threads.
    std::vector<std::optional<engine::Ray>> found(open.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k = next++; k < open.size(); k = next++) {
            found[k] = SearchOne(world, directions, centres[open[k]], open[k], cubeSize);
        }
    };
    RunOnThreads(threads, open.size(), work);
    const std::uint64_t firstSearched = Key(Views().size(), 0, 0);
    for (std::size_t k = 0; k < open.size(); ++k) {
        if (found[k]) {
            result.firstRay[open[k]] = firstSearched + result.searched.size();
            result.searched.push_back(*found[k]);
            --result.unreachable;
        }
    }
    return result.unreachable;
}

std::optional<engine::Ray> CubeReachability::FirstRay(const ReachabilityResult& result, float cubeSize,
                                                      std::size_t cube) {
    if (cube >= result.firstRay.size() || !result.Reachable(cube)) {
        return std::nullopt;
    }
    const std::uint64_t key = result.firstRay[cube];
    const std::uint64_t firstSearched = Key(Views().size(), 0, 0);
    if (key >= firstSearched) {
        return result.searched[static_cast<std::size_t>(key - firstSearched)];
    }
    const std::uint64_t mask = (std::uint64_t{1} << kKeyBits) - 1;
    const auto view = static_cast<std::size_t>(key >> (2 * kKeyBits));
    if (view >= result.gridStarts.size()) {
        return std::nullopt;
    }
    Grid g = MakeBasis(Views()[view], cubeSize);
    g.u0 = result.gridStarts[view].x;
    g.v0 = result.gridStarts[view].y;
    g.dStart = result.gridStarts[view].z;
    const auto row = static_cast<std::int64_t>((key >> kKeyBits) & mask);
    const auto column = static_cast<std::int64_t>(key & mask);
    return engine::Ray{g.Origin(column, row), g.d};
}

}  // namespace Kelvane
