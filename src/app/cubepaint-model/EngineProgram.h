#pragma once
// `convert --on-engine` builds the model through the game's converter component, which pulls in
// the whole game with its sound and windowing libraries. cubepaint-model is linked without them,
// so that every other command starts in a fraction of the time, and hands that one conversion
// to cubepaint-model-engine, the same command line linked with the game, installed beside it.
#include <string>
#include <vector>

namespace Kelvane {

class EngineProgram {
public:
    static constexpr const char* kName = "cubepaint-model-engine";

    // Replaces this process with cubepaint-model-engine run on `args` (the command first).
    // Returns only when it cannot be started, with the tool's exit code, having said why.
    static int Exec(const std::vector<std::string>& args);
};

}  // namespace Kelvane
