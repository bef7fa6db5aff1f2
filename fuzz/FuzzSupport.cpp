/*
 * Support code for the fuzz targets: reporting a broken check, muting the log and handling files
 * in a scratch folder. The folder comes into being on the first call of ScratchFolder, which
 * ClearScratchFolder also goes through.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>  // mkdtemp
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace fuzz {

void Broken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, condition);
    std::abort();
}

void SilenceLog() {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
}

namespace {

// Made on first use, removed with everything in it when the process ends.
struct Scratch {
    std::string path;

    // mkdtemp replaces the six X in place, so they must stay at the end of the path.
    Scratch() : path((std::filesystem::temp_directory_path() / "cubepaint-fuzz-XXXXXX").string()) {
        if (mkdtemp(path.data()) == nullptr) {
            std::abort();
        }
    }
    ~Scratch() {
        // The error code keeps remove_all from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::string& ScratchFolder() {
    static const Scratch scratch;
    return scratch.path;
}

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::abort();
    }
}

// Empties the folder but keeps it, since it is made only once per process.
void ClearScratchFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder())) {
        std::filesystem::remove_all(entry.path());
    }
}

}  // namespace fuzz
