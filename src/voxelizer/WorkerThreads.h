#pragma once
// The converter's phases split their work into tasks that each thread takes for itself, from
// a shared counter; this runs such a piece of work on several threads at once.
#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace Kelvane {

// Runs `work` on up to `threads` threads at once (0: one per hardware thread), this one among
// them, never more than there are `tasks`. The browser build has no threads: one call does all.
template <typename Work>
void RunOnThreads(int threads, std::size_t tasks, Work& work) {
#ifdef __EMSCRIPTEN__
    (void)threads;
    (void)tasks;
    work();
#else
    const std::size_t count = threads > 0 ? static_cast<std::size_t>(threads)
                                          : std::max<std::size_t>(1, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < std::min(count, tasks); ++t) {
        pool.emplace_back([&work] { work(); });
    }
    work();
    for (std::thread& t : pool) {
        t.join();
    }
#endif
}

}  // namespace Kelvane
