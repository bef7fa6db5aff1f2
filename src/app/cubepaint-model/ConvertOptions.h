#pragma once
// The value options of `cubepaint-model convert` (sizes, orientation, colour and thread
// counts) read into conversion settings, each checked with a message naming the option.
#include <string>

#include "CommandLine.h"
#include "voxelizer/Converter.h"

namespace Kelvane {

class ConvertOptions {
public:
    // False and a message naming the first bad option; `s` then holds what was read before it.
    static bool Read(const Parsed& p, ConvertSettings& s, std::string& error);
    // Says on standard error which given options a .vox input ignores.
    static void WarnOfMeshOnlyOptions(const Parsed& p);
};

}  // namespace Kelvane
