/*
 * Compares the clock with a due time in the preferences store to tell whether a reward is ready;
 * drawing an amount neither checks nor moves that time, so the check and the timer reset are
 * separate calls.
 */
#include "game/DailyRewardController.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Node.h"
#include "engine/core/Preferences.h"
#include "engine/core/Scene.h"

namespace Kelvane {

namespace {

constexpr std::int64_t kSecondsPerMinute = 60;

}  // namespace

void DailyRewardController::Awake() {
    if (Instance != nullptr && Instance != this) {
        engine::DestroyImmediate(GetNode());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(GetNode());
}

void DailyRewardController::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

std::int64_t DailyRewardController::Now() const {
    if (clock) {
        return clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t DailyRewardController::SecondsUntilReward() const {
    if (!engine::Preferences::HasKey(NEXT_REWARD_KEY)) {
        return 0;
    }
    // Widened to 64 bits before multiplying: 36,000,000 minutes would give 2,160,000,000 seconds,
    // past a 32-bit int.
    const std::int64_t due = std::int64_t{engine::Preferences::GetInt(NEXT_REWARD_KEY)} * kSecondsPerMinute;
    return std::max<std::int64_t>(0, due - Now());
}

bool DailyRewardController::CanRewardNow() const {
    return SecondsUntilReward() == 0;
}

DailyRewardController::TimeLeft DailyRewardController::TimeUntilReward() const {
    const std::int64_t left = SecondsUntilReward();
    // For example, 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds.
    return {static_cast<int>(left / 3600), static_cast<int>(left / 60 % 60), static_cast<int>(left % 60)};
}

int DailyRewardController::GetRandomReward() {
    // The distribution requires low <= high, so bounds configured the wrong way round are swapped.
    const int low = std::min(minRewardValue, maxRewardValue);
    const int high = std::max(minRewardValue, maxRewardValue);
    const int value = std::uniform_int_distribution<int>(low, high)(random_);
    // A draw of 47 becomes 47 - 2 = 45.
    return value - value % 5;
}

void DailyRewardController::ResetNextRewardTime() {
    const std::int64_t due = Now() + std::int64_t{rewardIntervalHours} * 3600;
    // Rounds up: at second 100 with 24 hours, due is 86500, stored as minute 1442, which is second
    // 86520.
    const std::int64_t minutes = (due + kSecondsPerMinute - 1) / kSecondsPerMinute;
    engine::Preferences::SetInt(NEXT_REWARD_KEY, static_cast<int>(minutes));
    engine::Preferences::Save();
}

}  // namespace Kelvane
