#include <string>
#include <vector>

#include "ModelTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Kelvane::ModelTool::Run(args);
}
