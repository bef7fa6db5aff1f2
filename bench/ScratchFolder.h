#pragma once
// A benchmark's throw-away data folder: one per process, since benchmarks of several builds
// may run at once on one machine, and removed without throwing, so that a leftover file never
// turns the benchmark's exit into an abort.
#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench {

inline std::string ScratchFolder(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string();
}

inline void RemoveScratchFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace bench
