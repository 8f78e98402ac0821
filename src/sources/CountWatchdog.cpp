/*
 * Flags a slot's job dead once its record count, and optionally its step, stays unchanged on more
 * consecutive ticks than the limit.
 */
#include "sources/CountWatchdog.h"

#include "sources/JobSlot.h"

namespace CountWatchdog {

bool tick(JobSlot& slot, int recordCount, int limit, bool requireStableStep) {
    const bool unchanged = recordCount == slot.lastSeenCount &&
                           (!requireStableStep || slot.step == slot.lastWatchStep);
    if (unchanged)
        ++slot.deadTicks;
    else
        slot.deadTicks = 0;
    // With limit 3, the fourth unchanged tick in a row returns true.
    if (slot.deadTicks <= limit)
        return false;
    slot.deadTicks = 0;
    return true;
}

} // namespace CountWatchdog
