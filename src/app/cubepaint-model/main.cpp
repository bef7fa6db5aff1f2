/*
 * Sets up the allocator first, then runs the tool without the program's name.
 */
#include <string>
#include <vector>

#include "HeapSetup.h"
#include "ModelTool.h"

int main(int argc, char** argv) {
    Kelvane::HeapSetup::ForConversion();
    std::vector<std::string> args(argv + 1, argv + argc);
    return Kelvane::ModelTool::Run(args);
}
