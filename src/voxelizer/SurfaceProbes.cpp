#include "voxelizer/SurfaceProbes.h"

#include <limits>

namespace Kelvane {

namespace {

using engine::Vec3;

constexpr float kUnlimited = std::numeric_limits<float>::infinity();

// Adding zero turns the -0 of a negated axis into +0, as the sampler's faces do.
Vec3 NormalisedOrZero(Vec3 v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length + Vec3{0.0f} : Vec3{0.0f};
}

}  // namespace

// Subtracting rather than adding a negated offset, and no offset rather than +0, keep the
// signs of zero coordinates, as the rays of one test at a time have them.
Vec3 SurfaceProbes::Origin(Vec3 point, const Probe& probe, bool offsets) {
    if (!offsets) {
        return point;
    }
    return probe.subtract ? point - probe.offset : point + probe.offset;
}

SurfaceProbes::SurfaceProbes(const SurfaceRaycaster& rays, float cubeSize)
    : rays_(rays), cubeSize_(cubeSize), half_(cubeSize / 2) {}

void SurfaceProbes::Survivors(const Vec3* points, const Probe* probes, std::size_t probeCount, bool offsets,
                              float length, bool keepOnHit, std::uint8_t* alive, std::size_t count,
                              std::uint64_t& rays) {
    for (std::size_t p = 0; p < probeCount; ++p) {
        waiting_.clear();
        origins_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            if (alive[i] != 0) {
                waiting_.push_back(i);
                origins_.push_back(Origin(points[i], probes[p], offsets));
            }
        }
        if (waiting_.empty()) {
            return;
        }
        hits_.resize(waiting_.size());
        rays += waiting_.size();
        rays_.HitsMany(origins_.data(), origins_.size(), probes[p].direction, length, hits_.data());
        for (std::size_t k = 0; k < waiting_.size(); ++k) {
            if ((hits_[k] != 0) != keepOnHit) {
                alive[waiting_[k]] = 0;
            }
        }
    }
}

void SurfaceProbes::Inside(const Vec3* positions, std::size_t count, Vec3 direction, std::uint8_t* inside,
                           std::uint64_t& rays) {
    // The inside test looks along these, in this order.
    static constexpr Probe kSix[6] = {{{}, false, {0, 1, 0}},  {{}, false, {0, -1, 0}},
                                      {{}, false, {-1, 0, 0}}, {{}, false, {1, 0, 0}},
                                      {{}, false, {0, 0, 1}},  {{}, false, {0, 0, -1}}};
    const Vec3 n = NormalisedOrZero(direction);
    before_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        before_[i] = positions[i] - n * cubeSize_;
        inside[i] = 1;
    }
    Survivors(before_.data(), kSix, 6, false, kUnlimited, true, inside, count, rays);
    // Closed in before the surface: the surface behind that point decides, from just past it.
    // Cast one at a time: the distance a batch of rays cast together finds can differ from one
    // ray's in its last bit, and the probes from past it would then start elsewhere.
    past_.clear();
    pastOwners_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (inside[i] == 0) {
            continue;
        }
        ++rays;
        const std::optional<SurfaceHit> back = rays_.Cast(before_[i], -direction, kUnlimited);
        if (back) {  // otherwise nothing lies behind it: it stays inside
            inside[i] = 0;
            past_.push_back(back->point + n * half_);
            pastOwners_.push_back(i);
        }
    }
    closed_.assign(past_.size(), 1);
    Survivors(past_.data(), kSix, 6, false, kUnlimited, true, closed_.data(), past_.size(), rays);
    for (std::size_t k = 0; k < past_.size(); ++k) {
        inside[pastOwners_[k]] = closed_[k];
    }
}

void SurfaceProbes::SeenFromBelowOnly(const Vec3* hitPoints, std::size_t count, std::uint8_t* bottom,
                                      std::uint64_t& rays) {
    const float e = cubeSize_;
    const Probe five[5] = {{{e, 0, 0}, false, {-1, 0, 0}},
                           {{e, 0, 0}, true, {1, 0, 0}},
                           {{0, 0, e}, true, {0, 0, 1}},
                           {{0, 0, e}, false, {0, 0, -1}},
                           {{0, e, 0}, false, {0, -1, 0}}};
    before_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        before_[i] = {hitPoints[i].x, hitPoints[i].y + half_, hitPoints[i].z};
        bottom[i] = 1;
    }
    Survivors(before_.data(), five, 5, true, cubeSize_, false, bottom, count, rays);
}

}  // namespace Kelvane
