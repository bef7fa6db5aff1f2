#pragma once
// What a platform offers for sharing: a phone hands pictures and links to its share sheet
// and shows native alerts; a desktop has neither (DesktopShare). The result tells the game
// what was done, so it can say so on screen.
#include <string>

#include "engine/core/Texture.h"

namespace engine {

struct ShareResult {
    bool shared = false;
    // For the player: what was done and where ("Saved to ~/Pictures/..."); empty when the
    // platform shows its own sheet.
    std::string notice;
};

class SharePlatform {
public:
    virtual ~SharePlatform() = default;
    // A picture as a PNG named `fileName` (".png" added), with a message and a subject.
    virtual ShareResult ShareImage(const Texture& picture, const std::string& fileName,
                                   const std::string& message, const std::string& subject) = 0;
    // A link; `localFile`, when given, is the file the link shows (platforms that keep a
    // copy of what was shared use it).
    virtual ShareResult ShareLink(const std::string& url, const std::string& subject,
                                  const std::string& localFile) = 0;
    // Shows a native alert; false when the platform has none (the game draws its own).
    virtual bool ShowNativeAlert(const std::string& title, const std::string& message) = 0;
};

}  // namespace engine
