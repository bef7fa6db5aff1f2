/*
 * Keeps the frame clock in one shared state that Advance moves on and the getters read; the
 * real-time clock runs apart from it.
 */
#include "engine/core/Time.h"

#include <chrono>

namespace engine {

namespace {

struct TimeState {
    double delta = 0.0;
    double now = 0.0;
    std::int64_t frame = 0;
    int targetFrameRate = -1;
};

TimeState& State() {
    // Built on first use, so it is ready even for code that runs during static initialization.
    static TimeState s;
    return s;
}

const auto kProgramStart = std::chrono::steady_clock::now();

}  // namespace

float Time::DeltaTime() {
    return static_cast<float>(State().delta);
}
double Time::Now() {
    return State().now;
}
std::int64_t Time::FrameCount() {
    return State().frame;
}
int Time::TargetFrameRate() {
    return State().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}

double Time::RealtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
}

void Time::Advance(double delta) {
    TimeState& s = State();
    s.delta = delta;
    s.now += delta;
    ++s.frame;
}

void Time::Reset() {
    // The target frame rate is a setting, not clock state, so it outlives the reset.
    const int fps = State().targetFrameRate;
    State() = TimeState{};
    State().targetFrameRate = fps;
}

}  // namespace engine
