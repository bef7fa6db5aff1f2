/*
 * Runs jobs made of repeated steps, where a step returns true while work remains. ThreadJobRunner
 * gives each job its own thread and loops there, while FrameJobRunner advances each waiting job by
 * one step per StepAll call, on the caller's thread.
 */
#include "engine/core/Jobs.h"

#include <utility>

#ifndef __EMSCRIPTEN__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace engine {

#ifndef __EMSCRIPTEN__

void SetCurrentThreadPriority(ThreadPriority priority) {
    // On Linux a nice value set for a thread id applies to that thread alone.
    int nice = 0;
    switch (priority) {
        case ThreadPriority::Lowest:
            nice = 15;
            break;
        case ThreadPriority::BelowNormal:
            nice = 5;
            break;
        case ThreadPriority::Normal:
            // Leaves the thread at the nice value it inherited.
            return;
        case ThreadPriority::AboveNormal:
            nice = -5;
            break;
        case ThreadPriority::Highest:
            nice = -10;
            break;
    }
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, nice);
}

ThreadJobRunner::~ThreadJobRunner() {
    const std::lock_guard<std::mutex> guard(lock_);
    // All threads are asked to stop before the first join, so they wind down side by side. A step
    // already running is finished first, since the stop is checked only between steps.
    for (std::jthread& thread : threads_) {
        thread.request_stop();
    }
    threads_.clear();  // joins
}

void ThreadJobRunner::Run(JobStep step, ThreadPriority priority) {
    const std::lock_guard<std::mutex> guard(lock_);
    threads_.emplace_back([step = std::move(step), priority](const std::stop_token& stop) {
        SetCurrentThreadPriority(priority);
        while (!stop.stop_requested() && step()) {
        }
    });
}

void ThreadJobRunner::WaitIdle() {
    // The threads are moved out so that the joins happen without the lock, and a running step can
    // still call Run. No stop is requested: each job runs until its step returns false.
    std::vector<std::jthread> running;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        running.swap(threads_);
    }
    for (std::jthread& thread : running) {
        thread.join();
    }
}

#endif

void FrameJobRunner::Run(JobStep step, ThreadPriority /*priority*/) {
    jobs_.push_back(std::move(step));
}

void FrameJobRunner::StepAll() {
    // A step may start another job; it waits for the next frame.
    std::vector<JobStep> current;
    // Emptying jobs_ first lets a step call Run without disturbing this loop. Unfinished jobs go
    // back in behind whatever was added meanwhile.
    current.swap(jobs_);
    for (JobStep& job : current) {
        if (job()) {
            jobs_.push_back(std::move(job));
        }
    }
}

}  // namespace engine
