#pragma once
// The probe rays the surface sampler casts from its candidate cubes, for a batch of
// candidates at once: each probe of a test is cast for every candidate still undecided as one
// batch of parallel rays (each ray answered exactly as if cast alone), and a candidate stops
// at the first probe that decides it, so exactly the rays of testing the candidates one by
// one are cast, and counted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "voxelizer/SurfaceRaycaster.h"

namespace Kelvane {

class SurfaceProbes {
public:
    SurfaceProbes(const SurfaceRaycaster& rays, float cubeSize);

    // inside[i] is 1 where a surface whose candidate centre is positions[i], met along
    // `direction`, lies inside the model: surfaces close in on all six sides from a cube before
    // the centre, and again from half a cube past the surface behind that point (or no surface
    // lies behind it).
    void Inside(const engine::Vec3* positions, std::size_t count, engine::Vec3 direction,
                std::uint8_t* inside, std::uint64_t& rays);
    // bottom[i] is 1 where none of the five short probes from a cube away towards the centre
    // of the cube on the surface point hitPoints[i] (from the four sides and above) meets a
    // surface: a cube that is seen from below only.
    void SeenFromBelowOnly(const engine::Vec3* hitPoints, std::size_t count, std::uint8_t* bottom,
                           std::uint64_t& rays);

private:
    struct Probe {
        engine::Vec3 offset;  // from the point to the ray's origin, or back from it
        bool subtract;
        engine::Vec3 direction;
    };

    static engine::Vec3 Origin(engine::Vec3 point, const Probe& probe, bool offsets);

    // For every point with alive[i] set, casts probe after probe from it; it stays alive while
    // its probes hit (keepOnHit) or miss (otherwise).
    void Survivors(const engine::Vec3* points, const Probe* probes, std::size_t probeCount, bool offsets,
                   float length, bool keepOnHit, std::uint8_t* alive, std::size_t count, std::uint64_t& rays);

    const SurfaceRaycaster& rays_;
    float cubeSize_;
    float half_;
    // Scratch space for the batches, kept between calls.
    std::vector<std::size_t> waiting_;
    std::vector<engine::Vec3> origins_;
    std::vector<std::uint8_t> hits_;
    std::vector<engine::Vec3> before_;
    std::vector<engine::Vec3> past_;
    std::vector<std::size_t> pastOwners_;
    std::vector<std::uint8_t> closed_;
};

}  // namespace Kelvane
