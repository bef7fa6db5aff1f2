/*
 * Checks the timing and lifetime of coroutine tasks against a simulated clock of 0.05 s a frame.
 * Tasks run at once up to their first wait, and later steps resume them. Worker tasks log the
 * frame count around each wait, so one vector shows both when a task resumed and in what order.
 * The remaining tests cover stopping, deactivation, delayed calls and the release of coroutine
 * frames when many tasks run together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Worker final : public ComponentT<Worker> {
public:
    std::vector<std::int64_t> frames;
    Coroutine child;

    Task Seconds(double s) {
        frames.push_back(Time::FrameCount());
        co_await WaitForSeconds{s};
        frames.push_back(Time::FrameCount());
    }
    Task Frames() {
        frames.push_back(Time::FrameCount());
        co_await NextFrame{};
        frames.push_back(Time::FrameCount());
        co_await EndOfFrame{};
        // Negated so that the log tells an end-of-frame wake from an ordinary one in the same
        // frame.
        frames.push_back(-Time::FrameCount());
    }
    Task StopsItself() {
        frames.push_back(1);
        co_await NextFrame{};
        StopAllCoroutines();
        frames.push_back(2);  // still runs: the stop takes effect at the next wait
        co_await NextFrame{};
        frames.push_back(3);
    }
    Task Immediate() {
        frames.push_back(Time::FrameCount());
        co_return;
    }
    Task Chain(int n) {
        co_await WaitForSeconds{0.1};
        frames.push_back(Time::FrameCount());
        if (n > 1) {
            // The next link's wait begins in the frame where this one woke, so the delays add up
            // instead of overlapping.
            StartCoroutine(Chain(n - 1));
        }
    }
};

struct Tasks : ::testing::Test {
    Runtime rt{0.05};
    // The initializer uses rt, so rt must be declared first. No step has run yet, so tasks started
    // directly in a test log frame 0.
    Worker* w = rt.ActiveScene().CreateNode("w")->AddComponent<Worker>();
};

}  // namespace

TEST_F(Tasks, WaitForSecondsAgainstTheSimulatedClock) {
    EXPECT_TRUE(w->StartCoroutine(w->Seconds(0.1)));
    EXPECT_EQ(w->frames, (std::vector<std::int64_t>{0}));  // ran synchronously to its first wait
    rt.Run(3);
    EXPECT_EQ(w->frames, (std::vector<std::int64_t>{0, 2}));  // 2 frames of 0.05 s
}

TEST_F(Tasks, ATaskThatEndsDuringItsStartGivesAnEmptyCoroutine) {
    const Coroutine c = w->StartCoroutine(w->Immediate());
    EXPECT_FALSE(c);
    EXPECT_EQ(w->frames, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(rt.Tasks().RunningCount(), 0u);
}

TEST_F(Tasks, NextFrameAndEndOfFrame) {
    // Moves to frame 1 first: the task logs 1 on starting, then 2 and -2 within the single step
    // that follows.
    rt.Step();
    w->StartCoroutine(w->Frames());
    rt.Step();
    EXPECT_EQ(w->frames, (std::vector<std::int64_t>{1, 2, -2}));
}

TEST_F(Tasks, ATaskMayStopItselfAndItsSiblings) {
    w->StartCoroutine(w->StopsItself());
    w->StartCoroutine(w->Seconds(10));
    rt.Run(3);
    // The starts log 1 and then frame 0. In the next frame the first task stops both and still
    // logs 2; its 3 and the ten-second task's second entry never come.
    EXPECT_EQ(w->frames, (std::vector<std::int64_t>{1, 0, 2}));
    EXPECT_EQ(rt.Tasks().RunningCount(), 0u);
}

TEST_F(Tasks, DeactivatingTheNodeEndsItsTasks) {
    w->StartCoroutine(w->Seconds(0.1));
    w->GetNode()->SetActive(false);
    rt.Run(5);
    // The one entry was logged by the synchronous start; the part after the wait never runs.
    EXPECT_EQ(w->frames.size(), 1u);
    EXPECT_FALSE(w->StartCoroutine(w->Seconds(0.1)));  // cannot start while inactive
}

TEST_F(Tasks, ChainedTasksEachCostOneWait) {
    w->StartCoroutine(w->Chain(3));
    rt.Run(10);
    // Each 0.1 s wait is two frames, so the links wake in frames 2, 4 and 6, and the one with n ==
    // 1 starts no other.
    EXPECT_EQ(w->frames, (std::vector<std::int64_t>{2, 4, 6}));
}

TEST_F(Tasks, InvokeAfterDelayAndCancel) {
    int fired = 0;
    w->Invoke("A", 0.1f, [&] { ++fired; });
    w->Invoke("B", 0.1f, [&] { fired += 10; });
    EXPECT_TRUE(w->IsInvoking("A"));
    w->CancelInvoke("B");
    rt.Step();
    EXPECT_EQ(fired, 0);
    rt.Step();
    // A result of 11 would mean that the cancelled call fired too.
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(w->IsInvoking("A"));
}

namespace {

// Starts its tasks from Start, before the scheduler's phase of that frame.
class StartsInStart final : public ComponentT<StartsInStart> {
public:
    Worker* worker = nullptr;
    void Start() override {
        worker->StartCoroutine(worker->Frames());
        worker->StartCoroutine(worker->Seconds(0.01));
    }
};

}  // namespace

TEST_F(Tasks, TasksStartedBeforeTheSchedulerPhaseCountFromTheirOwnFrame) {
    // Setting worker after AddComponent is early enough, because Start runs only in the next step.
    rt.ActiveScene().CreateNode("s")->AddComponent<StartsInStart>()->worker = w;
    rt.Step();  // frame 1: both start; a 0.01 s wait or a frame wait is not over yet
    EXPECT_EQ(w->frames, (std::vector<std::int64_t>{1, 1}));
    rt.Step();
    // In frame 2 both tasks wake in start order, logging 2 and 2, and the end of that frame adds
    // -2.
    EXPECT_EQ(w->frames, (std::vector<std::int64_t>{1, 1, 2, 2, -2}));
}

namespace {

// Counts the frames of its tasks that are still alive.
class Many final : public ComponentT<Many> {
public:
    // Lives inside the coroutine frame, so the count drops when the task finishes and also when a
    // suspended task's frame is destroyed.
    struct Alive {
        int* count;
        explicit Alive(int* c) : count(c) { ++*count; }
        ~Alive() { --*count; }
    };
    int alive = 0;
    std::vector<int> woke;
    Task Sleep(int id, double seconds) {
        const Alive guard(&alive);
        co_await WaitForSeconds{seconds};
        woke.push_back(id);
    }
};

}  // namespace

TEST(ManyTasks, StopsAndWakesKeepStartOrderAndFreeFramesAtOnce) {
    Runtime rt{0.05};
    auto* a = rt.ActiveScene().CreateNode("a")->AddComponent<Many>();
    auto* b = rt.ActiveScene().CreateNode("b")->AddComponent<Many>();
    std::vector<Coroutine> started;
    for (int i = 0; i < 300; ++i) {
        // Multiples of 3 sleep two frames and the others four, so wake order differs from start
        // order across the groups.
        started.push_back(a->StartCoroutine(a->Sleep(i, i % 3 == 0 ? 0.1 : 0.2)));
        b->StartCoroutine(b->Sleep(i, 0.1));
    }
    for (int i = 0; i < 300; i += 2) {
        a->StopCoroutine(started[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(a->alive, 150);  // stopped outside any task: frames go at once
    EXPECT_FALSE(rt.Tasks().IsRunning(started[0]));
    EXPECT_TRUE(rt.Tasks().IsRunning(started[1]));
    // Of a's 300 tasks the 150 with odd ids remain, and all 300 of b's.
    EXPECT_EQ(rt.Tasks().RunningCount(), 450u);
    b->GetNode()->SetActive(false);
    EXPECT_EQ(b->alive, 0);
    // Six frames outlast the longest sleep of four. The order must be 3, 9, 15 and so on, then 1,
    // 5, 7 and so on.
    rt.Run(6);
    std::vector<int> expected;
    for (int i = 1; i < 300; i += 2) {
        if (i % 3 == 0) {
            expected.push_back(i);  // the 0.1 s sleepers wake first, in start order
        }
    }
    for (int i = 1; i < 300; i += 2) {
        if (i % 3 != 0) {
            expected.push_back(i);
        }
    }
    EXPECT_EQ(a->woke, expected);
    EXPECT_TRUE(b->woke.empty());
    EXPECT_EQ(a->alive, 0);
    EXPECT_EQ(rt.Tasks().RunningCount(), 0u);
}
