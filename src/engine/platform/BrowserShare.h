#pragma once
// Sharing in a browser, which has no share sheet the game can reach from a frame: a picture
// is handed to the browser as a download (it lands where the player keeps downloads), and a
// link is shown in the notice and offered to the clipboard. Browser builds only.
#include <string>

#include "engine/platform/SharePlatform.h"

namespace engine {

class BrowserShare final : public SharePlatform {
public:
    ShareResult ShareImage(const Texture& picture, const std::string& fileName, const std::string& message,
                           const std::string& subject) override;
    ShareResult ShareLink(const std::string& url, const std::string& subject,
                          const std::string& localFile) override;
    // The game draws its own alerts.
    bool ShowNativeAlert(const std::string& title, const std::string& message) override;
};

}  // namespace engine
