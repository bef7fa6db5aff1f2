#include "HeapSetup.h"

#ifdef CUBEPAINT_MIMALLOC
#include <mimalloc.h>

#include <cstddef>
#endif

namespace Kelvane {

#ifdef CUBEPAINT_MIMALLOC
namespace {

// Address space for the allocator's own area, mapped once: blocks of several megabytes (the
// sampler's cube list, the reachability views' depth buffers) are otherwise mapped afresh and
// unmapped when freed, and every page of the next one faults in again. Only the pages written
// take memory.
constexpr std::size_t kArenaBytes = std::size_t{1} << 30;
// Longer than any conversion runs.
constexpr long kNeverMs = 24L * 60 * 60 * 1000;

}  // namespace

void HeapSetup::ForConversion() {
    // A conversion is a few seconds of phases, each freeing most of what it made before the
    // next one makes as much again. Handed back to the system after 25 ms, as is the default,
    // the same pages are faulted in again (and zeroed by the kernel) moments later, for a
    // peak no lower. The program ends soon after the last phase.
    // The blocks the C++ runtime makes before main() already lie in memory taken with the
    // default; putting off handing it back keeps those too.
    mi_option_disable(mi_option_allow_decommit);
    mi_option_set(mi_option_decommit_delay, kNeverMs);
    mi_option_set(mi_option_segment_decommit_delay, kNeverMs);
    (void)mi_reserve_os_memory(kArenaBytes, true, false);
}
#else
void HeapSetup::ForConversion() {}
#endif

}  // namespace Kelvane
