/*
 * Copies parsed option values into conversion settings and warns about options that do nothing for
 * a .vox input. An option that was not given leaves its setting at the value it came in with.
 */
#include "ConvertOptions.h"

#include <iostream>
#include <limits>

namespace Kelvane {

bool ConvertOptions::Read(const Parsed& p, ConvertSettings& s, std::string& error) {
    // Number recognises the type's largest value as no upper limit and words its message to match:
    // --max-size -1 is answered with "0 or more" instead of a range.
    constexpr int kAny = std::numeric_limits<int>::max();
    if (p.values.count("--size") && p.values.count("--voxel-size")) {
        error = "give --size or --voxel-size, not both";
        return false;
    }
    if (auto up = p.values.find("--up"); up != p.values.end()) {
        if (up->second != "y" && up->second != "z") {
            error = engine::Format("--up takes y or z, not '{0}'", up->second);
            return false;
        }
        s.import.up = up->second == "z" ? UpAxis::Z : UpAxis::Y;
    }
    // The chain stops at the first failure, so error names one option and the later ones stay
    // unread: with --size 0 and --threads 9999, only --size is reported.
    return PositiveNumber(p, "--voxel-size", s.sampler.modelVoxelSize, error) &&
           Number(p, "--size", s.cubesAcross, 1, Converter::kMaxCubesAcross, error) &&
           Number(p, "--number-materials", s.build.numberMaterials, 1, kAny, error) &&
           Number(p, "--max-colors", s.build.maxColors, 0, kAny, error) &&
           Number(p, "--lod-materials", s.build.lodMaterials, 1, kAny, error) &&
           Number(p, "--max-size", s.voxels.maxAcross, 0, kAny, error) &&
           Number(p, "--threads", s.sampler.threads, 0, 4096, error);
}

void ConvertOptions::WarnOfMeshOnlyOptions(const Parsed& p) {
    // The first positional is taken as the input file; the empty test has to come first because
    // front() needs an element.
    if (p.positional.empty() || !Converter::IsVoxFile(p.positional.front())) {
        return;
    }
    for (const char* meshOnly : {"--up", "--voxel-size"}) {
        if (p.values.count(meshOnly) > 0) {
            std::cerr << "cubepaint-model: " << meshOnly
                      << " is for mesh files and ignored: a .vox is read z-up, one cube per voxel (--size "
                         "resamples it)\n";
        }
    }
}

}  // namespace Kelvane
