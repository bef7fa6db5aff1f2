/*
 * Builds a new service on each call: house adverts fed by the catalogue, or the advert-free
 * service for any other name, unknown ones included.
 */
#include "ads/AdServiceConfig.h"

#include "ads/HouseAdCatalogue.h"
#include "engine/platform/NoAdService.h"

namespace Kelvane {

std::shared_ptr<engine::AdService> AdServiceConfig::Create() const {
    if (service == kHouse) {
        return std::make_shared<engine::HouseAdService>(HouseAdCatalogue::Content(), house);
    }
    return std::make_shared<engine::NoAdService>();
}

}  // namespace Kelvane
