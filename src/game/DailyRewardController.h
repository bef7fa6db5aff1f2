#pragma once
// The daily reward: a reward can be taken once the stored reward time has come (at once on
// a first run); taking it restarts the timer for rewardIntervalHours. The next reward time
// is kept in the preferences store as whole minutes since 1970 ("QORDA_NEXT_DAILY_REWARD",
// rounded up, so the wait is never shorter than the interval), which fits an integer for
// thousands of years.
//
// One global instance kept across scene loads; a later one destroys its own node at once.
#include <cstdint>
#include <functional>
#include <random>

#include "engine/core/Component.h"

namespace Kelvane {

class DailyRewardController final : public engine::ComponentT<DailyRewardController> {
public:
    static constexpr const char* NEXT_REWARD_KEY = "QORDA_NEXT_DAILY_REWARD";

    static inline DailyRewardController* Instance = nullptr;

    bool disable = false;  // the reward service is off
    int rewardIntervalHours = 24;
    int minRewardValue = 20;
    int maxRewardValue = 50;
    // Seconds since 1970; the system clock unless replaced (tests).
    std::function<std::int64_t()> clock;

    struct TimeLeft {
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
    };

    bool CanRewardNow() const;
    // Zero when a reward can be taken.
    std::int64_t SecondsUntilReward() const;
    TimeLeft TimeUntilReward() const;
    // A random amount between the two bounds, rounded down to a multiple of 5.
    int GetRandomReward();
    // The next reward is due rewardIntervalHours from now.
    void ResetNextRewardTime();

    void Awake() override;
    void OnDestroy() override;

private:
    std::int64_t Now() const;

    std::mt19937 random_{std::random_device{}()};
};

}  // namespace Kelvane
