#pragma once
// Which advertisement service the game uses, as the game configuration says: "house" (the
// game's own adverts, from the catalogue; the default on a desktop) or "none" (no advert is
// ever ready). A phone build would plug its advertising SDK's service in instead.
#include <memory>
#include <string>

#include "engine/platform/AdService.h"
#include "engine/platform/HouseAdService.h"

namespace Kelvane {

struct AdServiceConfig {
    static constexpr const char* kHouse = "house";
    static constexpr const char* kNone = "none";

    std::string service = kHouse;
    engine::HouseAdSettings house;

    static bool IsKnown(const std::string& name) { return name == kHouse || name == kNone; }
    // A new service of the configured kind.
    std::shared_ptr<engine::AdService> Create() const;
};

}  // namespace Kelvane
