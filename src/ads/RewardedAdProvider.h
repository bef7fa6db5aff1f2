#pragma once
// What a platform's advertisement service offers for rewarded ads: whether one is ready, and
// showing one. The desktop build has no such service, so AdDisplayer holds none.
#include <functional>

namespace Kelvane {

class RewardedAdProvider {
public:
    virtual ~RewardedAdProvider() = default;
    virtual bool IsReady() const = 0;
    // Shows one ad; `finished` runs once, on the main thread, with whether the ad was
    // watched to the end (false: skipped).
    virtual void Show(std::function<void(bool watched)> finished) = 0;
};

}  // namespace Kelvane
