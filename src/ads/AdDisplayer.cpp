#include "ads/AdDisplayer.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Kelvane {

bool AdDisplayer::CanShowRewardedAd() const {
    return false;
}

void AdDisplayer::ShowRewardedAdToUnlock() {
    if (!CanShowRewardedAd()) {
        engine::Log::Info("No rewarded ad can be shown: there is no advertisement provider");
    }
}

void AdDisplayer::Awake() {
    if (Instance != nullptr && Instance != this) {
        engine::DestroyImmediate(GetNode());
        return;
    }
    Instance = this;
    if (GetNode()->Parent() == nullptr) {
        engine::DontDestroyOnLoad(GetNode());
    }
}

void AdDisplayer::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

}  // namespace Kelvane
