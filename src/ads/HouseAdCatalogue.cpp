/*
 * Turns the character catalogue into advert content by filtering it. Content hands over three
 * functions instead of finished lists, so each call sees the catalogue, the current selection and
 * the popup as they are at that moment. Interstitials and Rewarded pass a predicate to one shared
 * walk over packs and models, while Banners walks the packs alone. All three lists are empty while
 * there is no CharacterManager instance.
 */
#include "ads/HouseAdCatalogue.h"

#include <cctype>

#include "ads/PopUpController.h"
#include "catalogue/CharacterManager.h"
#include "engine/core/Format.h"

namespace Kelvane {

namespace {

engine::HouseAd AdOf(const CharacterPack& pack, const ModelInPack& model) {
    std::string title = model.modelName;
    if (!title.empty()) {
        // toupper is undefined for negative values other than EOF and char may be signed, hence
        // the inner cast. A model named "fox" is titled "Fox".
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    }
    return {model.screenShot, title, pack.packName + " PACK"};
}

// Every model for which `keep(pack index, model index, model)` holds, in catalogue order.
template <class Keep>
std::vector<engine::HouseAd> Models(Keep keep) {
    std::vector<engine::HouseAd> ads;
    const CharacterManager* packs = CharacterManager::Instance;
    if (packs == nullptr) {
        return ads;
    }
    for (std::size_t p = 0; p < packs->characterPacks.size(); ++p) {
        const CharacterPack& pack = packs->characterPacks[p];
        for (std::size_t m = 0; m < pack.charactersInPack.size(); ++m) {
            if (keep(static_cast<int>(p), static_cast<int>(m), pack.charactersInPack[m])) {
                ads.push_back(AdOf(pack, pack.charactersInPack[m]));
            }
        }
    }
    return ads;
}

// The model the open unlock popup is about, or empty.
std::string ModelBeingUnlocked() {
    const PopUpController* popup = PopUpController::Instance;
    const bool open = popup != nullptr && popup->container.Get() != nullptr && popup->container->ActiveSelf();
    // ShowPopUp leaves the name from an earlier model unlock in place, so isUnlockModel decides
    // whether the name counts.
    return open && popup->isUnlockModel ? popup->objectPopUpName : std::string();
}

}  // namespace

engine::HouseAdContent HouseAdCatalogue::Content() {
    return {&HouseAdCatalogue::Interstitials, &HouseAdCatalogue::Rewarded, &HouseAdCatalogue::Banners};
}

std::vector<engine::HouseAd> HouseAdCatalogue::Interstitials() {
    const int currentPack = CharacterManager::CurrentCharacterPackIndex();
    const int current = CharacterManager::CurrentCharacterIndex();
    // A model is left out only when both indices match: with model 2 of pack 1 open, model 2 of
    // pack 0 is still advertised.
    return Models([&](int p, int m, const ModelInPack&) { return p != currentPack || m != current; });
}

std::vector<engine::HouseAd> HouseAdCatalogue::Rewarded() {
    const std::string wanted = ModelBeingUnlocked();
    std::vector<engine::HouseAd> ads = Models([&](int, int, const ModelInPack& model) {
        return !model.IsUnlocked() && (wanted.empty() || model.modelName == wanted);
    });
    // The wanted model may be unlocked already or missing from the catalogue; all locked models
    // then stand in for it.
    if (ads.empty() && !wanted.empty()) {
        ads = Models([](int, int, const ModelInPack& model) { return !model.IsUnlocked(); });
    }
    return ads.empty() ? Models([](int, int, const ModelInPack&) { return true; }) : ads;
}

std::vector<std::string> HouseAdCatalogue::Banners() {
    std::vector<std::string> texts;
    if (const CharacterManager* packs = CharacterManager::Instance) {
        for (const CharacterPack& pack : packs->characterPacks) {
            texts.push_back(engine::Format("{0} PACK \xC2\xB7 {1} MODELS TO PAINT", pack.packName,
                                           pack.charactersInPack.size()));
        }
    }
    return texts;
}

}  // namespace Kelvane
