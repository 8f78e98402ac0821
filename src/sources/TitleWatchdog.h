#pragma once

#include <functional>

struct JobSlot;

// Finds a slot whose page stopped delivering new record titles. While the slot waits at a step
// below 1 it only counts after twelve such ticks, and then with a limit of -1.
namespace TitleWatchdog {

// One tick; true when the slot is dead (its counters are then back at 0). A check that gets as
// far as counting reports the dead counter to `counted` first.
bool tick(JobSlot& slot, int limit, const std::function<void(int deadTicks)>& counted = {});

} // namespace TitleWatchdog
