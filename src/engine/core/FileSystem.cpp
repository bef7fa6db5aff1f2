#include "engine/core/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/core/Log.h"

#ifndef CUBEPAINT_DEFAULT_ASSETS_DIR
#define CUBEPAINT_DEFAULT_ASSETS_DIR "assets"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string DefaultPersistentPath() {
#ifdef __EMSCRIPTEN__
    // The page mounts the browser's persistent storage here before the game starts.
    return "/data";
#endif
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
#ifdef __EMSCRIPTEN__
    // The page's preloaded data package.
    return "/assets";
#endif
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

std::function<void()>& ChangeListener() {
    static std::function<void()> listener;
    return listener;
}

bool InPersistentFolder(const std::string& path) {
    const std::string& root = PersistentPath();
    return !root.empty() && path.starts_with(root) &&
           (path.size() == root.size() || path[root.size()] == '/' || root.back() == '/');
}

// Tells the listener when one of the paths lies in the persistent data folder.
void Changed(const std::string& path, const std::string& other = {}) {
    if (ChangeListener() && (InPersistentFolder(path) || (!other.empty() && InPersistentFolder(other)))) {
        ChangeListener()();
    }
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
void FileSystem::SetPersistentChangeListener(std::function<void()> listener) {
    ChangeListener() = std::move(listener);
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
    const bool removed = fs::remove(path, ec);
    if (ec) {
        Log::Warning("Cannot remove " + path + ": " + ec.message());
        return false;
    }
    if (removed) {
        Changed(path);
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
    Changed(to, from);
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

namespace {

constexpr std::string_view kTempMark = ".tmp";
constexpr std::size_t kTempSuffix = 6;  // the XXXXXX that mkstemp replaces

// A fresh name beside `path` in the temporary files' pattern, for a hard link; "" when none
// can be made (errno says why).
std::string FreeTempName(const std::string& path) {
    std::string name = path + std::string(kTempMark) + std::string(kTempSuffix, 'X');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        return {};
    }
    ::close(fd);
    ::unlink(name.c_str());
    return name;
}

// Points "<path>.bak" at the file now at `path`, replacing the older backup in one rename, so
// that a crash leaves either backup whole. 0, or the errno of the step that failed.
int LinkBackup(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return 0;  // nothing to keep yet
    }
    const std::string link = FreeTempName(path + ".bak");
    if (link.empty() || ::link(path.c_str(), link.c_str()) != 0) {
        return errno;
    }
    if (::rename(link.c_str(), (path + ".bak").c_str()) != 0) {
        const int error = errno;
        ::unlink(link.c_str());
        return error;
    }
    return 0;
}

// Writes all of `bytes` to `fd`: 0, or the errno of the call that failed.
int WriteAll(int fd, const char* bytes, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n >= 0) {
            written += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Starts the disk writing the bytes just written while the next are made, so that the flush
// before the rename has little left to wait for. Only a hint: the flush still waits for all.
void StartWriteBack(int fd, std::size_t from, std::size_t size) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    ::sync_file_range(fd, static_cast<off_t>(from), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)from;
    (void)size;
#endif
}

// Flushes and closes `fd`, keeping the first error: 0, or the errno of the call that failed.
int FlushAndClose(int fd, int error) {
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

}  // namespace

bool FileSystem::WriteAtomic(const std::string& path, const void* data, std::size_t size, KeepBackup keep) {
    return WriteAtomic(
        path, [data, size](const PieceWriter& write) { write(data, size); }, keep);
}

bool FileSystem::WriteAtomic(const std::string& path, const std::function<void(const PieceWriter&)>& produce,
                             KeepBackup keep) {
    const fs::path target(path);
    if (target.has_parent_path() && !CreateDirectories(target.parent_path().string())) {
        return false;
    }
    std::string temp = path + std::string(kTempMark) + std::string(kTempSuffix, 'X');
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        Log::Error("Cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    // Each step keeps its own error: a later call may change errno on success.
    int error = 0;
    std::size_t written = 0;
    produce([fd, &error, &written](const void* piece, std::size_t size) {
        if (error == 0) {
            error = WriteAll(fd, static_cast<const char*>(piece), size);
            StartWriteBack(fd, written, size);
            written += size;
        }
        return error == 0;
    });
    error = FlushAndClose(fd, error);
    if (error == 0) {
        ::chmod(temp.c_str(), 0644);
        if (keep == KeepBackup::Yes) {
            if (const int backup = LinkBackup(path); backup != 0) {
                Log::Warning("Cannot keep a backup of " + path + ": " + std::strerror(backup));
            }
        }
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            error = errno;
        }
    }
    if (error != 0) {
        Log::Error("Cannot write " + path + ": " + std::strerror(error));
        ::unlink(temp.c_str());
    } else {
        Changed(path);
    }
    return error == 0;
}

bool FileSystem::IsLeftoverTemporary(const std::string& fileName) {
    const std::size_t mark = fileName.size() >= kTempMark.size() + kTempSuffix
                                 ? fileName.size() - kTempMark.size() - kTempSuffix
                                 : std::string::npos;
    if (mark == std::string::npos || mark == 0 || fileName.compare(mark, kTempMark.size(), kTempMark) != 0) {
        return false;
    }
    return std::all_of(fileName.end() - static_cast<std::ptrdiff_t>(kTempSuffix), fileName.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int FileSystem::RemoveLeftoverTemporaries(const std::string& directory) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError) ||
            !IsLeftoverTemporary(it->path().filename().string())) {
            continue;
        }
        if (Remove(it->path().string())) {
            Log::Info("Removed " + it->path().string() + ", left by an interrupted write");
            ++removed;
        }
    }
    return removed;
}

std::string FileSystem::Quarantine(const std::string& path, const std::string& suffix) {
    std::string aside = path + suffix;
    for (int n = 1; Exists(aside) || fs::is_symlink(fs::symlink_status(aside)); ++n) {
        aside = path + suffix + "." + std::to_string(n);
    }
    return Rename(path, aside) ? aside : std::string();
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
