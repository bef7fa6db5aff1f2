#pragma once
// Model assets load by resource path: the game's resource folder joined with a relative path
// such as resourcesPath + modelName. A path that is absolute or climbs out of the folder
// ("..") is rejected, so a configured name can never reach files elsewhere.
#include <optional>
#include <string>

namespace Kelvane {

class ResourcePath {
public:
    static std::optional<std::string> Resolve(const std::string& resourceFolder, const std::string& relative,
                                              std::string& error);
};

}  // namespace Kelvane
