/*
 * Brings a list of colours down to a limit by joining the closest ones, measured in Lab with alpha
 * as a fourth axis. Merge turns the colours into weighted clusters, coarsening them first when
 * there are too many, and hands them to Agglomeration, which joins pairs and records in parent
 * where each absorbed cluster went. Merge then follows those links from each colour to its
 * surviving cluster and converts that mean back to bytes.
 */
#include "voxelizer/ColorMerger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace Kelvane {

namespace {

using Lab = std::array<double, 4>;

// The sRGB curve undone, for channels in 0..1; means and distances start from linear light. Gamma
// is its inverse.
double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Gamma(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// White's X and Z, with Y taken as 1, so ToLab has no division for y. Full r, g and b sum to
// 0.95047 in x, which divides to 1 and gives lightness 100 with no colour offset.
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteZ = 1.08883;
// Puts alpha on the scale of lightness: opaque and fully transparent are 100 apart, as black and
// white are.
constexpr double kAlphaWeight = 100.0;

// The cube root gives way to a straight line near black. The two meet at the threshold: both give
// 24 / 116, about 0.207, so the curve has no jump, and LabFInverse can choose its branch by cubing
// f.
double LabF(double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}
double LabFInverse(double f) {
    return f * f * f > 216.0 / 24389.0 ? f * f * f : (116.0 * f - 16.0) * 27.0 / 24389.0;
}

Lab ToLab(const Rgba8& c) {
    const double r = Linear(c.r / 255.0), g = Linear(c.g / 255.0), b = Linear(c.b / 255.0);
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / kWhiteX;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / kWhiteZ;
    const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz), kAlphaWeight * c.a / 255.0};
}

// Clamped because a mean taken in Lab can convert to a channel slightly outside 0..1.
std::uint8_t Byte(double v) {
    return engine::ToByte(static_cast<float>(std::clamp(v, 0.0, 1.0)));
}

// Undoes ToLab in reverse order: fy comes from lightness alone, then the other two axes give the
// offsets of fx and fz from it.
Rgba8 FromLab(const Lab& lab) {
    const double fy = (lab[0] + 16.0) / 116.0;
    const double x = LabFInverse(fy + lab[1] / 500.0) * kWhiteX;
    const double y = LabFInverse(fy);
    const double z = LabFInverse(fy - lab[2] / 200.0) * kWhiteZ;
    const double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    const double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    const double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    return {Byte(Gamma(std::max(r, 0.0))), Byte(Gamma(std::max(g, 0.0))), Byte(Gamma(std::max(b, 0.0))),
            Byte(lab[3] / kAlphaWeight)};
}

double Distance(const Lab& a, const Lab& b) {
    double s = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        s += (a[i] - b[i]) * (a[i] - b[i]);
    }
    return std::sqrt(s);
}

// A group of colours standing as one. merged tells whether the mean covers more than one colour;
// nearest and nearestDistance are kept up to date only while alive is set.
struct Cluster {
    Lab mean{};
    double weight = 0;
    bool alive = true;
    bool merged = false;
    int nearest = -1;
    double nearestDistance = std::numeric_limits<double>::infinity();
};

// Keeps for each living cluster its closest living neighbour, so finding the next pair takes one
// pass over the clusters instead of a comparison of all pairs.
class Agglomeration {
public:
    explicit Agglomeration(std::vector<Cluster> clusters) : c_(std::move(clusters)) {
        for (std::size_t i = 0; i < c_.size(); ++i) {
            FindNearest(i);
        }
    }

    // Merges the closest pair until `limit` clusters remain; returns the widest merge.
    double ReduceTo(std::size_t limit, std::vector<int>& parent) {
        std::size_t alive = c_.size();
        double widest = 0;
        while (alive > limit) {
            std::size_t a = 0;
            for (std::size_t i = 1; i < c_.size(); ++i) {
                // Cluster 0 may have been absorbed already, so a dead starting choice gives way to
                // the first living one. On equal distances the lower index stays.
                if (c_[i].alive && (!c_[a].alive || c_[i].nearestDistance < c_[a].nearestDistance)) {
                    a = i;
                }
            }
            const auto b = static_cast<std::size_t>(c_[a].nearest);
            widest = std::max(widest, c_[a].nearestDistance);
            // The lower index survives, so parent links lead to smaller indices and cannot form a
            // loop.
            const std::size_t keep = std::min(a, b), gone = std::max(a, b);
            const double w = c_[keep].weight + c_[gone].weight;
            for (std::size_t k = 0; k < 4; ++k) {
                // Weighted by how much each side stands for: lightness 40 at weight 3 and 80 at
                // weight 1 give 50. Both old weights are needed here, so the sum is stored
                // afterwards.
                c_[keep].mean[k] =
                    (c_[keep].mean[k] * c_[keep].weight + c_[gone].mean[k] * c_[gone].weight) / w;
            }
            c_[keep].weight = w;
            c_[keep].merged = true;
            c_[gone].alive = false;
            parent[gone] = static_cast<int>(keep);
            --alive;
            for (std::size_t i = 0; i < c_.size(); ++i) {
                if (!c_[i].alive) {
                    continue;
                }
                // The kept mean has moved and the other cluster is gone, so whoever pointed at
                // either must search again. For the rest only the moved mean can have come closer,
                // and one comparison is enough.
                if (i == keep || c_[i].nearest == static_cast<int>(keep) ||
                    c_[i].nearest == static_cast<int>(gone)) {
                    FindNearest(i);
                } else if (const double d = Distance(c_[i].mean, c_[keep].mean); d < c_[i].nearestDistance) {
                    c_[i].nearest = static_cast<int>(keep);
                    c_[i].nearestDistance = d;
                }
            }
        }
        return widest;
    }

    const Cluster& operator[](std::size_t i) const { return c_[i]; }

private:
    void FindNearest(std::size_t i) {
        c_[i].nearest = -1;
        c_[i].nearestDistance = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < c_.size(); ++j) {
            if (j == i || !c_[j].alive) {
                continue;
            }
            const double d = Distance(c_[i].mean, c_[j].mean);
            if (d < c_[i].nearestDistance) {
                c_[i].nearest = static_cast<int>(j);
                c_[i].nearestDistance = d;
            }
        }
    }

    std::vector<Cluster> c_;
};

// Photo textures have tens of thousands of colours; pairwise merging is quadratic, so
// colours are first pooled by dropping low bits until few enough remain.
constexpr std::size_t kMaxPairwise = 2048;

}  // namespace

// Needs a count for each colour, at the same index. With no more colours than the limit, they come
// back unchanged.
ColorMergeResult ColorMerger::Merge(const std::vector<Rgba8>& colors, const std::vector<std::size_t>& counts,
                                    std::size_t limit) {
    ColorMergeResult result;
    result.mapped = colors;
    result.colorsAfter = colors.size();
    if (colors.size() <= limit) {
        return result;
    }
    // Pool: pooled[i] is the cluster colour i starts in.
    std::vector<int> pool(colors.size());
    std::vector<Cluster> clusters;
    // Each pass starts again from the original colours, and pool is overwritten. At 0 bits only
    // equal colours share a cluster; at 8 the mask is 0 and all fall into one, so the loop ends
    // with few enough.
    for (int dropBits = 0; dropBits <= 8; ++dropBits) {
        clusters.clear();
        std::unordered_map<std::uint32_t, int> byKey;
        // Dropping 3 bits gives the mask 0xf8, under which channel values 130 and 133 both become
        // 128.
        const auto mask = static_cast<std::uint8_t>(0xff << dropBits);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const Rgba8 k{
                static_cast<std::uint8_t>(colors[i].r & mask), static_cast<std::uint8_t>(colors[i].g & mask),
                static_cast<std::uint8_t>(colors[i].b & mask), static_cast<std::uint8_t>(colors[i].a & mask)};
            auto [it, fresh] = byKey.try_emplace(k.Packed(), static_cast<int>(clusters.size()));
            if (fresh) {
                clusters.emplace_back();
            }
            Cluster& c = clusters[static_cast<std::size_t>(it->second)];
            const Lab lab = ToLab(colors[i]);
            // A count of zero weighs as one, which keeps the division below defined and lets a
            // weight above 0 mean that the cluster already holds a colour.
            const double w = static_cast<double>(std::max<std::size_t>(counts[i], 1));
            for (std::size_t d = 0; d < 4; ++d) {
                c.mean[d] = (c.mean[d] * c.weight + lab[d] * w) / (c.weight + w);
            }
            // Tested before this colour's weight is added; afterwards even a first colour would
            // look merged.
            c.merged = c.weight > 0;
            c.weight += w;
            pool[i] = it->second;
        }
        if (clusters.size() <= kMaxPairwise) {
            break;
        }
    }
    std::vector<int> parent(clusters.size(), -1);
    Agglomeration merging(std::move(clusters));
    // Stays 0 when pooling alone has already reached the limit.
    result.largestDistance = static_cast<float>(merging.ReduceTo(limit, parent));
    auto root = [&](int i) {
        while (parent[static_cast<std::size_t>(i)] >= 0) {
            i = parent[static_cast<std::size_t>(i)];
        }
        return static_cast<std::size_t>(i);
    };
    std::unordered_map<std::uint32_t, bool> distinct;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const Cluster& c = merging[root(pool[i])];
        // A colour that was joined with nothing keeps its exact bytes and skips the rounding of a
        // trip through Lab.
        result.mapped[i] = c.merged ? FromLab(c.mean) : colors[i];
        distinct[result.mapped[i].Packed()] = true;
    }
    // Counted from the final bytes, since two clusters can round to the same colour; the result
    // may therefore be below the limit.
    result.colorsAfter = distinct.size();
    return result;
}

}  // namespace Kelvane
