#include "HeapSetup.h"

#ifdef CUBEPAINT_MIMALLOC
#include <mimalloc.h>
#endif

namespace Kelvane {

#ifdef CUBEPAINT_MIMALLOC
namespace {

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
    // Blocks of many megabytes still go back to the system when freed: kept (in an area of
    // the allocator's own) they saved faults, but later blocks of other sizes fit them poorly,
    // and a voxel model's conversion then peaked a quarter higher.
    mi_option_disable(mi_option_allow_decommit);
    mi_option_set(mi_option_decommit_delay, kNeverMs);
    mi_option_set(mi_option_segment_decommit_delay, kNeverMs);
}
#else
void HeapSetup::ForConversion() {}
#endif

}  // namespace Kelvane
