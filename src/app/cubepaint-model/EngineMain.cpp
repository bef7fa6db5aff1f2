// cubepaint-model-engine: the cubepaint-model command line linked with the game, so that
// `convert --on-engine` can build the model through the converter component.
#include <string>
#include <vector>

#include "ModelTool.h"
#include "voxelizer/VoxelizationTest.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Kelvane::ModelTool::Run(args, Kelvane::VoxelizationTest::Run);
}
