#include "engine/platform/BrowserShare.h"

#include "engine/core/Log.h"
#include "engine/render/Png.h"

// web/library.js: offers bytes to the player as a download; puts text on the clipboard where
// the browser allows it. Both return 1 when the browser took the request.
extern "C" int cubepaint_download(const void* bytes, int size, const char* name, const char* type);
extern "C" int cubepaint_copy_text(const char* text);

namespace engine {

ShareResult BrowserShare::ShareImage(const Texture& picture, const std::string& fileName,
                                     const std::string& message, const std::string& /*subject*/) {
    ShareResult result;
    const std::string name = (fileName.empty() ? std::string("picture") : fileName) + ".png";
    std::string error;
    const std::vector<std::uint8_t> png = EncodePng(picture, &error);
    if (png.empty() ||
        cubepaint_download(png.data(), static_cast<int>(png.size()), name.c_str(), "image/png") != 1) {
        Log::Warning("BrowserShare: the picture was not handed to the browser " + error);
        result.notice = "The picture could not be saved.";
        return result;
    }
    result.shared = true;
    result.notice = "Picture saved: " + name + " in your downloads.";
    if (!message.empty() && cubepaint_copy_text(message.c_str()) == 1) {
        result.notice += " The message is offered to the clipboard.";
    }
    return result;
}

ShareResult BrowserShare::ShareLink(const std::string& url, const std::string& /*subject*/,
                                    const std::string& /*localFile*/) {
    ShareResult result;
    result.shared = true;
    // The clipboard may refuse without a word, so the notice shows the link itself.
    cubepaint_copy_text(url.c_str());
    result.notice = "The link: " + url;
    return result;
}

bool BrowserShare::ShowNativeAlert(const std::string& /*title*/, const std::string& /*message*/) {
    return false;
}

}  // namespace engine
