#pragma once
// The cubepaint-model command line: convert, info, check and export.
// Exit codes: 0 success; 1 the asset breaks an invariant (check) or conversion gave an
// unplayable model; 2 bad usage; 3 an input could not be read or an output not written.
#include <string>
#include <vector>

#include "voxelizer/Converter.h"

namespace Kelvane {

class ModelTool {
public:
    static constexpr int kOk = 0;
    static constexpr int kInvalid = 1;
    static constexpr int kUsage = 2;
    static constexpr int kIoError = 3;

    // `engineBuild` is how `convert --on-engine` builds the model; without it that conversion
    // is handed to cubepaint-model-engine (EngineProgram).
    static int Run(const std::vector<std::string>& args, const EngineBuild& engineBuild = {});

private:
    static int Convert(const std::vector<std::string>& args, const EngineBuild& engineBuild);
    static int Info(const std::vector<std::string>& args);
    static int Check(const std::vector<std::string>& args);
    static int Export(const std::vector<std::string>& args);
};

}  // namespace Kelvane
