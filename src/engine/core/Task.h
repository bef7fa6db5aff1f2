#pragma once
// Frame-stepped tasks as C++20 coroutines. A function returning Task may co_await:
//   NextFrame{}          resume in the next frame, after Update
//   WaitForSeconds{s}    resume in the first frame whose time is at least s seconds later
//   WaitUntil{pred}      resume in the first later frame, after Update, where pred() holds
//   EndOfFrame{}         resume at the end of this frame, after rendering
//   a Coroutine          resume in the frame after the awaited task finished
// A task is started by Component::StartCoroutine (or Scheduler::Start) and runs at once up to
// its first wait. Stopping a task destroys its frame at the next safe point; a task may stop
// itself (or its owner's other tasks) while it runs.
//
// Frame N timeline of the scheduler (the Runtime calls it):
//   after Update:   every task whose wait began before frame N and is now satisfied resumes
//   end of frame:   every task waiting for the end of frame resumes (also those that began in N)
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
class Scheduler;

enum class WaitKind { None, NextFrame, Seconds, Until, EndOfFrame, Task };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double wakeTime = 0.0;
    std::function<bool()> condition;
    std::uint64_t awaited = 0;  // id of the awaited task
    std::int64_t sinceFrame = 0;
};

class Task {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// Identifies a started task; empty when the task ended during its synchronous start.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::uint64_t id) : id_(id) {}
    std::uint64_t Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    friend bool operator==(Coroutine, Coroutine) = default;

    // co_await support: wait until this task has finished.
    bool await_ready() const noexcept;
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}

private:
    std::uint64_t id_ = 0;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
