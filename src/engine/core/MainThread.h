#pragma once
// Hands work from other threads to the main thread, where all game state lives. Worker
// threads Post; the Runtime runs what was posted at the start of each frame, before the
// BeforeUpdate hooks, in the order it was posted. This queue's lock is the only one the
// main loop takes.
#include <functional>

namespace engine {

class MainThread {
public:
    // Safe from any thread.
    static void Post(std::function<void()> work);
    // Runs everything posted so far (work posted meanwhile waits for the next call). Main
    // thread only.
    static void RunPending();
    // Drops what is queued without running it (tests, shutdown).
    static void Discard();
};

}  // namespace engine
