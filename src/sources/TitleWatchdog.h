#pragma once

struct JobSlot;

// Finds a slot whose page stopped delivering new record titles. While the slot waits at a step
// below 1 it only counts after twelve such ticks, and then with a limit of -1.
namespace TitleWatchdog {

// One tick; true when the slot is dead (its counters are then back at 0).
bool tick(JobSlot& slot, int limit);

} // namespace TitleWatchdog
