#pragma once
// How the converting program's allocator keeps memory between the conversion's phases.
namespace Kelvane {

class HeapSetup {
public:
    // Sets the allocator up before the first large block is asked for; does nothing in builds
    // that keep the C library's allocator (sanitizers, fuzzing).
    static void ForConversion();
};

}  // namespace Kelvane
