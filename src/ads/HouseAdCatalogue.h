#pragma once
// What the game's own adverts show, taken from the catalogue each time an advert is needed:
//   interstitial  every model but the one the player has open (or last had open), with its
//                 shipped picture, its name and its pack
//   rewarded      the locked models; while the popup offers to unlock one, only that one.
//                 With nothing locked any more, every model
//   banner        one strip per pack, naming it and how many models it holds
// Without a catalogue (no CharacterManager) there is nothing to show.
#include "engine/platform/HouseAdService.h"

namespace Kelvane {

class HouseAdCatalogue {
public:
    static engine::HouseAdContent Content();

    static std::vector<engine::HouseAd> Interstitials();
    static std::vector<engine::HouseAd> Rewarded();
    static std::vector<std::string> Banners();
};

}  // namespace Kelvane
