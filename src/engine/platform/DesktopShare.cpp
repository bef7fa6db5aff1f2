/*
 * Turns a share request into a file in the user's pictures folder, a text on the clipboard, or
 * both, and words the outcome as a notice for the player. Both share calls work out the folder
 * afresh from the environment, choose an unused name in it, create the folder and only then write.
 * Sharing a link also records which version of a local file was copied where, and that record
 * lives in memory with the object. A refusing clipboard changes the notice but does not make a
 * share fail.
 */
#include "engine/platform/DesktopShare.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Png.h"

namespace engine {

namespace {

constexpr const char* kFolderName = "Cubepaint";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// XDG_PICTURES_DIR from user-dirs.dirs: a line XDG_PICTURES_DIR="$HOME/Pictures" (or an
// absolute path). Empty when the file or the line is missing, or the folder is the home
// folder itself (which the file uses to switch a folder off).
std::string XdgPicturesDir(const std::string& home) {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (config.empty()) {
        config = home + "/.config";
    }
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(file, line)) {
        // rfind at position 0 is a prefix test. It also guards back(), which needs a line that is
        // not empty.
        if (line.rfind(key, 0) != 0 || line.back() != '"') {
            continue;
        }
        // The key is 18 characters long, opening quote included, so
        // XDG_PICTURES_DIR="$HOME/Pictures" (33 characters) gives substr(18, 14), which is
        // $HOME/Pictures. When the line holds nothing after the opening quote, the length wraps
        // round to npos and the value comes out empty.
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) {
            value = home + value.substr(5);
        }
        // lexically_normal keeps a trailing slash, so "$HOME/" would differ from the home folder
        // without this trimming. The size test leaves the root "/" whole.
        const auto normal = [](const std::string& path) {
            std::string text = std::filesystem::path(path).lexically_normal().string();
            while (text.size() > 1 && text.back() == '/') {
                text.pop_back();
            }
            return text;
        };
        // The first complete line decides, even when its value is unusable; later lines are not
        // read.
        if (value.empty() || value.front() != '/' || normal(value) == normal(home)) {
            return {};
        }
        return value;
    }
    return {};
}

// The path as a person reads it: the home folder shown as "~".
std::string Display(const std::string& path) {
    const std::string home = Environment("HOME");
    // The added slash keeps /home/me from matching /home/me2. It stays in the result, so
    // /home/me/Pictures becomes ~/Pictures.
    if (!home.empty() && path.rfind(home + "/", 0) == 0) {
        return "~" + path.substr(home.size());
    }
    return path;
}

// SDL reports success as 0.
bool SdlClipboard(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace

DesktopShare::DesktopShare(Clipboard clipboard)
    : clipboard_(clipboard ? std::move(clipboard) : Clipboard(SdlClipboard)) {}

std::string DesktopShare::SharedFolder() {
    // This folder is used exactly as given, without a Cubepaint folder inside it.
    if (std::string own = Environment("CUBEPAINT_PICTURES_DIR"); !own.empty()) {
        return own;
    }
    const std::string home = Environment("HOME");
    // Without a home folder neither the XDG file nor ~/Pictures can be located, so the program's
    // own data folder serves.
    if (home.empty()) {
        return FileSystem::PersistentDataPath() + "/Pictures/" + kFolderName;
    }
    std::string pictures = XdgPicturesDir(home);
    if (pictures.empty()) {
        pictures = home + "/Pictures";
    }
    return pictures + "/" + kFolderName;
}

// Numbering starts at 2: with a.png and a-2.png present the result is a-3.png. Nothing is created
// here, and in a folder that does not exist yet the plain name is free.
std::string DesktopShare::FreeName(const std::string& folder, const std::string& name,
                                   const std::string& extension) {
    std::string path = folder + "/" + name + extension;
    for (int n = 2; FileSystem::Exists(path); ++n) {
        path = folder + "/" + name + "-" + std::to_string(n) + extension;
    }
    return path;
}

// `what` opens the sentence in both outcomes, so it has to read as its subject.
std::string DesktopShare::CopyToClipboard(const std::string& text, const std::string& what) {
    if (clipboard_(text)) {
        return what + " is on the clipboard.";
    }
    Log::Warning("DesktopShare: the clipboard took nothing");
    return what + " could not be put on the clipboard.";
}

ShareResult DesktopShare::ShareImage(const Texture& picture, const std::string& fileName,
                                     const std::string& message, const std::string& /*subject*/) {
    const std::string folder = SharedFolder();
    ShareResult result;
    const std::string path = FreeName(folder, fileName.empty() ? "picture" : fileName, ".png");
    // The folder must exist before the picture is written; if creating it fails, no write is
    // tried.
    if (!FileSystem::CreateDirectories(folder) || !SavePng(picture, path)) {
        result.notice = "The picture could not be saved in " + Display(folder) + ".";
        return result;
    }
    Log::Info("Shared picture saved: " + path);
    result.shared = true;
    result.notice = "Picture saved: " + Display(path) + ".";
    if (!message.empty()) {
        result.notice += " " + CopyToClipboard(message, "The message");
    }
    return result;
}

ShareResult DesktopShare::ShareLink(const std::string& url, const std::string& /*subject*/,
                                    const std::string& localFile) {
    ShareResult result;
    // The link counts as shared even if the clipboard refuses or the file copy fails, because the
    // notice spells the link out.
    result.shared = true;
    result.notice = CopyToClipboard(url, "The link " + url);
    if (localFile.empty() || !FileSystem::Exists(localFile)) {
        return result;
    }
    const std::string folder = SharedFolder();
    const std::filesystem::path source(localFile);
    std::error_code error;
    // The same file shared again is not copied again while its copy is still there.
    const std::string version =
        localFile + "|" +
        std::to_string(std::filesystem::last_write_time(source, error).time_since_epoch().count()) + "|" +
        std::to_string(std::filesystem::file_size(source, error));
    // The key joins path, modification time and size, so an edited file gets a new numbered copy.
    // A remembered copy that has since been deleted is made again.
    if (const auto known = copies_.find(version);
        known != copies_.end() && FileSystem::Exists(known->second)) {
        result.notice += " GIF saved: " + Display(known->second) + ".";
        return result;
    }
    const std::string copy = FreeName(folder, source.stem().string(), source.extension().string());
    // Without copy options, copy_file reports an error instead of overwriting an existing target.
    // The copy is remembered only after it succeeded.
    if (FileSystem::CreateDirectories(folder) && std::filesystem::copy_file(source, copy, error)) {
        Log::Info("Shared file saved: " + copy);
        copies_[version] = copy;
        result.notice += " GIF saved: " + Display(copy) + ".";
    } else {
        result.notice += " The GIF could not be saved in " + Display(folder) + ".";
    }
    return result;
}

bool DesktopShare::ShowNativeAlert(const std::string& /*title*/, const std::string& /*message*/) {
    return false;
}

}  // namespace engine
