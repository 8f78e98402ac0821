/*
 * Reports a slot dead once the run of ticks on which its last row title stayed the same exceeds
 * the limit.
 */
#include "sources/TitleWatchdog.h"

#include "sources/JobSlot.h"

namespace TitleWatchdog {

bool tick(JobSlot& slot, int limit, const std::function<void(int deadTicks)>& counted) {
    constexpr int WaitTicksBeforeCounting = 12;
    if (slot.step >= SlotStep::Begin) {
        slot.waitTicks = 0;
    } else {
        ++slot.waitTicks;
        if (slot.waitTicks < WaitTicksBeforeCounting)
            return false;
        // With a limit of -1, every tick that gets this far fires, even one where the title
        // changed, because deadTicks is then at least 0.
        limit = -1;
    }
    if (slot.lastCheckedRowTitle == slot.lastRowTitle)
        ++slot.deadTicks;
    else
        slot.deadTicks = 0;
    slot.lastCheckedRowTitle = slot.lastRowTitle;
    if (counted)
        counted(slot.deadTicks);
    if (slot.deadTicks <= limit)
        return false;
    slot.deadTicks = 0;
    slot.waitTicks = 0;
    return true;
}

} // namespace TitleWatchdog
