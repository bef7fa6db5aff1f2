#pragma once
// Frame time. The Runtime advances it once per frame, either by a fixed step (the simulated
// clock used by tests and headless runs) or by the real time since the previous frame.
#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds between the previous frame and this one.
    static float DeltaTime();
    // Seconds from the start of the run to the start of this frame.
    static double Now();
    static std::int64_t FrameCount();
    // Real seconds since the program started, whatever the clock.
    static double RealtimeSinceStartup();

    // Frames per second the main loop aims for; 0 or less: as fast as possible.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

private:
    friend class Runtime;
    static void Advance(double delta);
    static void Reset();
};

}  // namespace engine
