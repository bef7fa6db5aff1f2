#include "engine/core/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

#ifndef CUBEPAINT_DEFAULT_ASSETS_DIR
#define CUBEPAINT_DEFAULT_ASSETS_DIR "assets"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string DefaultPersistentPath() {
    if (const char* dir = std::getenv("CUBEPAINT_DATA_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/cubepaint";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/cubepaint";
    }
    return "cubepaint-data";
}

std::string DefaultAssetsPath() {
    if (const char* dir = std::getenv("CUBEPAINT_ASSETS_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return CUBEPAINT_DEFAULT_ASSETS_DIR;
}

std::string& PersistentPath() {
    static std::string path = DefaultPersistentPath();
    return path;
}

std::string& AssetsPath() {
    static std::string path = DefaultAssetsPath();
    return path;
}

// A folder opens as a stream on Linux and reports a size of about 2^63, so every read first
// makes sure the path is no folder.
bool RefuseFolder(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        return false;
    }
    Log::Error("Cannot read " + path + ": it is a folder");
    return true;
}

}  // namespace

const std::string& FileSystem::PersistentDataPath() {
    return PersistentPath();
}
void FileSystem::SetPersistentDataPath(std::string path) {
    PersistentPath() = std::move(path);
}
const std::string& FileSystem::ApplicationDataPath() {
    return AssetsPath();
}
void FileSystem::SetApplicationDataPath(std::string path) {
    AssetsPath() = std::move(path);
}

bool FileSystem::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileSystem::IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileSystem::CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
        Log::Error("Cannot create directory " + path + ": " + ec.message());
        return false;
    }
    return true;
}

bool FileSystem::Remove(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        Log::Warning("Cannot remove " + path + ": " + ec.message());
        return false;
    }
    return true;
}

bool FileSystem::Rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        Log::Error("Cannot rename " + from + " to " + to + ": " + ec.message());
        return false;
    }
    return true;
}

std::optional<std::string> FileSystem::ReadText(const std::string& path) {
    if (RefuseFolder(path)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        Log::Error("Cannot read " + path);
        return std::nullopt;
    }
    return out.str();
}

std::optional<std::vector<unsigned char>> FileSystem::ReadBytes(const std::string& path) {
    if (RefuseFolder(path)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    // One read of the whole file: model assets are megabytes, a byte at a time is slow.
    const std::streamoff size = in.tellg();
    std::vector<unsigned char> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        Log::Error("Cannot read " + path);
        return std::nullopt;
    }
    return bytes;
}

bool FileSystem::WriteAtomic(const std::string& path, const void* data, std::size_t size) {
    const fs::path target(path);
    if (target.has_parent_path() && !CreateDirectories(target.parent_path().string())) {
        return false;
    }
    std::string temp = path + ".tmpXXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        Log::Error("Cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    bool ok = true;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    const int saved = errno;
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        ::chmod(temp.c_str(), 0644);
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        Log::Error("Cannot write " + path + ": " + std::strerror(saved != 0 ? saved : errno));
        ::unlink(temp.c_str());
    }
    return ok;
}

std::vector<std::string> FileSystem::ListFiles(const std::string& directory) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            out.push_back(it->path().string());
        }
    }
    return out;
}

}  // namespace engine
