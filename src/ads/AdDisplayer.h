#pragma once
// The advertisement rules, as far as the rewarded unlock needs them. There is no
// advertisement provider on the desktop: no rewarded ad is ever ready, so a request shows
// nothing and grants nothing, and neither unlock event is raised.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Kelvane {

class AdDisplayer final : public engine::ComponentT<AdDisplayer> {
public:
    static inline AdDisplayer* Instance = nullptr;
    static inline engine::Event<> CompleteRewardedAdToUnlock;
    static inline engine::Event<> SkipRewardedAdToUnlock;

    // Whether a rewarded ad is ready to be shown.
    bool CanShowRewardedAd() const;
    // Shows a rewarded ad whose outcome raises one of the two unlock events; nothing when
    // none is ready.
    void ShowRewardedAdToUnlock();

    // A newcomer while an instance exists has its node destroyed; the first one stays and
    // is kept across scene loads.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Kelvane
