/*
 * Hands the process over to a sibling executable, located through /proc/self/exe and therefore
 * only on Linux. When execv succeeds it does not return, so reaching either return means failure.
 */
#include "EngineProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "ModelTool.h"

namespace Kelvane {

int EngineProgram::Exec(const std::vector<std::string>& args) {
    // The program beside this executable, never one found on the PATH: the two are built together.
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        std::cerr << "cubepaint-model: --on-engine cannot find this program's folder: " << failed.message()
                  << "\n";
        return ModelTool::kIoError;
    }
    const std::string program = (self.parent_path() / kName).string();
    std::vector<char*> argv;
    // execv wants non-const pointers but leaves the strings unchanged. The array only points into
    // program and args, which must stay alive until the call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // Output still buffered would be lost when the process image is replaced.
    std::cout.flush();
    ::execv(program.c_str(), argv.data());
    std::cerr << "cubepaint-model: --on-engine needs " << program << ": " << std::strerror(errno) << "\n";
    return ModelTool::kIoError;
}

}  // namespace Kelvane
