#pragma once
// Background work done in steps. A job is a function that does one step and returns
// whether more remains; a runner decides where the steps run:
//   ThreadJobRunner  each job on a thread of its own at the job's priority (desktop, phones)
//   FrameJobRunner   one step per frame on the main thread, for builds without threads
// Jobs report back through MainThread::Post, so their results reach the game the same way
// under either runner.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif
#include <vector>

namespace engine {

enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

// Returns true while the job has more steps to do.
using JobStep = std::function<bool()>;

class JobRunner {
public:
    virtual ~JobRunner() = default;
    virtual void Run(JobStep step, ThreadPriority priority) = 0;
    // Whether jobs run beside the main thread (false: they share its frames).
    virtual bool Concurrent() const = 0;
};

// The browser build has no threads (a page then needs no cross-origin isolation).
#ifndef __EMSCRIPTEN__
class ThreadJobRunner final : public JobRunner {
public:
    ThreadJobRunner() = default;
    // Asks running jobs to stop after their current step and waits for them.
    ~ThreadJobRunner() override;
    ThreadJobRunner(const ThreadJobRunner&) = delete;
    ThreadJobRunner& operator=(const ThreadJobRunner&) = delete;

    void Run(JobStep step, ThreadPriority priority) override;
    bool Concurrent() const override { return true; }
    // Waits until every job started so far has ended.
    void WaitIdle();

private:
    std::mutex lock_;
    std::vector<std::jthread> threads_;
};
#endif

class FrameJobRunner final : public JobRunner {
public:
    // The job waits for StepAll, which its owner calls once a frame.
    void Run(JobStep step, ThreadPriority priority) override;
    bool Concurrent() const override { return false; }
    // One step of every running job; the Runtime hook calls it each frame.
    void StepAll();
    std::size_t Running() const { return jobs_.size(); }

private:
    std::vector<JobStep> jobs_;
};

#ifndef __EMSCRIPTEN__
// Applies `priority` to the calling thread as far as the system allows (raising it above
// normal usually needs privileges and is then left as it was).
void SetCurrentThreadPriority(ThreadPriority priority);
#endif

}  // namespace engine
