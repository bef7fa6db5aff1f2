/*
 * Answers advert requests from the program's own content, showing it through an overlay that is
 * created at the first need. Each request asks the content callbacks for a fresh list and takes
 * the next entry in turn. When a full-screen advert ends, the overlay calls back into Closed,
 * which raises the matching event. The overlay is held by a handle, so one that has gone is
 * replaced at the next request.
 */
#include "engine/platform/HouseAdService.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// A source that was not set counts as an empty list, which callers treat as nothing to show.
template <class T>
std::vector<T> Ask(const std::function<std::vector<T>()>& source) {
    return source ? source() : std::vector<T>{};
}

}  // namespace

HouseAdService::HouseAdService(HouseAdContent content, HouseAdSettings settings)
    : content_(std::move(content)), settings_(settings) {}

HouseAdService::~HouseAdService() {
    if (HouseAdOverlay* overlay = overlay_.Get()) {
        // The callback captures this service, and the overlay can outlive it because it is kept
        // across scene loads.
        overlay->onClosed = nullptr;
    }
}

Node* HouseAdService::OverlayNode() const {
    const HouseAdOverlay* overlay = overlay_.Get();
    return overlay != nullptr ? overlay->GetNode() : nullptr;
}

// Returns null when no Runtime is current, so callers must check.
HouseAdOverlay* HouseAdService::Overlay() {
    if (HouseAdOverlay* overlay = overlay_.Get()) {
        return overlay;
    }
    Runtime* runtime = Runtime::Current();
    if (runtime == nullptr) {
        return nullptr;
    }
    HouseAdOverlay* overlay = HouseAdOverlay::Create(runtime->ActiveScene());
    overlay->onClosed = [this](HouseAdKind kind, bool watched) { Closed(kind, watched); };
    overlay_ = overlay;
    // A new overlay starts with its banner hidden, whatever the flag said about the one before.
    banner_ = false;
    return overlay;
}

bool HouseAdService::IsShowingAd() const {
    const HouseAdOverlay* overlay = overlay_.Get();
    return overlay != nullptr && overlay->IsShowing();
}

// The cool-down runs from the last closing, whether that advert was watched or skipped.
bool HouseAdService::IsRewardedAdReady() const {
    return !IsShowingAd() &&
           Time::Now() - lastRewardedClosed_ >= static_cast<double>(settings_.rewardedCoolDown) &&
           !Ask(content_.rewarded).empty();
}

bool HouseAdService::IsInterstitialReady() const {
    return !IsShowingAd() && !Ask(content_.interstitials).empty();
}

bool HouseAdService::ShowRewardedAd() {
    return IsRewardedAdReady() && Show(HouseAdKind::Rewarded);
}

bool HouseAdService::ShowInterstitial() {
    return IsInterstitialReady() && Show(HouseAdKind::Interstitial);
}

bool HouseAdService::Show(HouseAdKind kind) {
    const bool rewarded = kind == HouseAdKind::Rewarded;
    const std::vector<HouseAd> ads = Ask(rewarded ? content_.rewarded : content_.interstitials);
    HouseAdOverlay* overlay = Overlay();
    if (ads.empty() || overlay == nullptr) {
        return false;
    }
    std::size_t& shown = rewarded ? shownRewarded_ : shownInterstitials_;
    // The counter wraps over the current list: with three adverts, counts 0, 1, 2, 3 pick 0, 1, 2,
    // 0. The empty check above must come first, as the remainder by zero is undefined.
    const HouseAd& ad = ads[shown++ % ads.size()];
    overlay->Show(kind, ad, rewarded ? settings_.rewardedSeconds : settings_.interstitialCloseDelay);
    Log::Info(std::string("House advert: ") + (rewarded ? "rewarded, " : "interstitial, ") + ad.title);
    return true;
}

void HouseAdService::Closed(HouseAdKind kind, bool watched) {
    if (kind == HouseAdKind::Interstitial) {
        InterstitialClosed.Raise();
        return;
    }
    // Set before the event is raised, so a handler asking for readiness already meets the
    // cool-down.
    lastRewardedClosed_ = Time::Now();
    (watched ? RewardedAdCompleted : RewardedAdSkipped).Raise();
}

void HouseAdService::OnBackKey() {
    if (HouseAdOverlay* overlay = overlay_.Get()) {
        overlay->Back();
    }
}

void HouseAdService::ShowBanner(BannerPosition position) {
    const std::vector<std::string> texts = Ask(content_.banners);
    // No overlay is created when there are no texts, and a banner already up stays as it is.
    HouseAdOverlay* overlay = texts.empty() ? nullptr : Overlay();
    if (overlay == nullptr) {
        return;
    }
    overlay->ShowBanner(position, texts[shownBanners_++ % texts.size()]);
    banner_ = true;
}

void HouseAdService::HideBanner() {
    if (HouseAdOverlay* overlay = overlay_.Get()) {
        overlay->HideBanner();
    }
    banner_ = false;
}

bool HouseAdService::IsBannerShown() const {
    // The flag alone is not enough, as it stays set when the overlay disappears.
    return banner_ && overlay_.Get() != nullptr;
}

}  // namespace engine
