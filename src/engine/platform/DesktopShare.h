#pragma once
// Sharing on a desktop, where there is no share sheet: pictures and GIFs are saved where
// the user keeps pictures, in a "Cubepaint" folder, and texts go onto the clipboard.
//
// The pictures folder: $CUBEPAINT_PICTURES_DIR when set, else XDG_PICTURES_DIR from
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), else ~/Pictures. A file of
// the same name already there is kept: the new one is numbered ("screenshot-2.png"). A GIF
// shared again unchanged is not copied again.
#include <functional>
#include <map>
#include <string>

#include "engine/platform/SharePlatform.h"

namespace engine {

class DesktopShare final : public SharePlatform {
public:
    // Puts text on the clipboard; true when it is there.
    using Clipboard = std::function<bool(const std::string&)>;

    // `clipboard` empty: SDL's clipboard.
    explicit DesktopShare(Clipboard clipboard = {});

    ShareResult ShareImage(const Texture& picture, const std::string& fileName, const std::string& message,
                           const std::string& subject) override;
    ShareResult ShareLink(const std::string& url, const std::string& subject,
                          const std::string& localFile) override;
    bool ShowNativeAlert(const std::string& title, const std::string& message) override;

    // The folder shared files go to (not made yet).
    static std::string SharedFolder();
    // `name` + `extension` in `folder`, numbered past files that exist.
    static std::string FreeName(const std::string& folder, const std::string& name,
                                const std::string& extension);

private:
    std::string CopyToClipboard(const std::string& text, const std::string& what);

    Clipboard clipboard_;
    std::map<std::string, std::string> copies_;  // a shared file's version -> its copy
};

}  // namespace engine
