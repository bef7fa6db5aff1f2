/*
 * Builds three runtimes and destroys them in each of the six possible orders. After every removal
 * the current runtime and scheduler must belong to the latest-built survivor, or be null once none
 * is left, and that survivor must still be able to step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

TEST(RuntimeTeardown, RuntimesGoInAnyOrderAndTheNewestLeftStaysCurrent) {
    const std::vector<std::vector<int>> orders = {{2, 1, 0}, {0, 1, 2}, {1, 0, 2},
                                                  {0, 2, 1}, {1, 2, 0}, {2, 0, 1}};
    for (const std::vector<int>& order : orders) {
        std::vector<std::unique_ptr<Runtime>> runtimes;
        for (int i = 0; i < 3; ++i) {
            runtimes.push_back(std::make_unique<Runtime>(0.1));
        }
        for (const int gone : order) {
            runtimes[static_cast<std::size_t>(gone)].reset();
            Runtime* newest = nullptr;
            for (const auto& runtime : runtimes) {
                // The vector keeps creation order, so the last non-null entry wins: with 1 gone
                // first, this ends at 2.
                newest = runtime ? runtime.get() : newest;
            }
            EXPECT_EQ(Runtime::Current(), newest) << "runtime " << gone << " gone";
            EXPECT_EQ(Scheduler::Current(), newest != nullptr ? &newest->Tasks() : nullptr);
            if (newest != nullptr) {
                newest->Step();
            }
        }
    }
}

}  // namespace
}  // namespace engine
